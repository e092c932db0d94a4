#!/bin/sh
# The demo in a window: under a virtual X server the autopilot plays the level for a few seconds
# (its own key presses do not end it), then a key pressed in the window ends it: exit code 0 and
# the log's last line. Skipped (exit code 77) without xvfb-run or xdotool.
#   DemoUnderXvfb.sh ZORVEK_EXE DATA_DIR SCENE
set -u
exe=$1 data=$2 scene=$3
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
    echo "xvfb-run or xdotool is not installed: skipped"
    exit 77
fi
rm -rf "$data" && mkdir -p "$data" || exit 1
xvfb-run -a -s "-screen 0 800x600x24" sh -c '
    exe=$1 data=$2 scene=$3
    "$exe" --scene "$scene" --autopilot --size 640x360 --data-dir "$data" >"$data/out.txt" 2>&1 &
    pid=$!
    win="" i=0
    while [ -z "$win" ] && [ $i -lt 120 ]; do
        sleep 0.5
        win=$(xdotool search --name "[Zz]orvek" 2>/dev/null | head -n 1)
        i=$((i + 1))
    done
    if [ -z "$win" ]; then echo "no window came up"; kill $pid; cat "$data/out.txt"; exit 1; fi
    sleep 8
    if ! kill -0 $pid 2>/dev/null; then echo "the demo ended before any key"; cat "$data/out.txt"; exit 1; fi
    xdotool windowfocus --sync "$win" key --window "$win" space
    i=0
    while kill -0 $pid 2>/dev/null && [ $i -lt 60 ]; do sleep 0.5; i=$((i + 1)); done
    if kill -0 $pid 2>/dev/null; then echo "the demo did not quit on the key"; kill $pid; exit 1; fi
    wait $pid
' sh "$exe" "$data" "$scene"
code=$?
if [ $code -ne 0 ]; then echo "the demo exited with $code"; cat "$data/out.txt" 2>/dev/null; exit 1; fi
if ! grep -q "Quit after" "$data"/*.log 2>/dev/null && ! grep -q "Quit after" "$data/out.txt"; then
    echo "the log does not say the demo quit"; ls "$data"; exit 1
fi
echo "the demo quit on the key"
