#!/bin/sh
# The demo in a window with the house adverts on: under a virtual X server the autopilot plays a
# whole game, closes the advert that follows it as a player would (once its countdown is over) and
# plays a second game, in which it lands again. Frames at a fixed step (--frames) so the two games
# take a minute or two. Skipped (exit code 77) without xvfb-run.
#   DemoPlaysOn.sh ZORVEK_EXE DATA_DIR SCENE
set -u
exe=$1 data=$2 scene=$3
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: skipped"
    exit 77
fi
rm -rf "$data" && mkdir -p "$data" || exit 1
xvfb-run -a -s "-screen 0 800x600x24" "$exe" --scene "$scene" --autopilot --ads on --size 640x360 \
    --frames 14000 --data-dir "$data" >"$data/out.txt" 2>&1
code=$?
if [ $code -ne 0 ]; then echo "the demo exited with $code"; tail -20 "$data/out.txt"; exit 1; fi
log=$(ls "$data"/*.log 2>/dev/null | head -n 1)
[ -n "$log" ] || log="$data/out.txt"
if ! grep -q "Demo: game 2" "$log"; then echo "the demo did not begin a second game"; tail -20 "$log"; exit 1; fi
# A landing after the second game began: the pilot is flying it.
if ! sed -n '/Demo: game 2/,$p' "$log" | grep -q "PS Landed Distance"; then
    echo "the second game has no landing on a spot"; tail -20 "$log"; exit 1
fi
echo "the demo played a second game"
