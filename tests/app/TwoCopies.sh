#!/bin/sh
# Two copies of the game on one data folder: the second is told, plays in memory and writes
# nothing there; every game of the first is stored, as when it plays alone; a first copy that was
# killed does not keep the next start from saving. Usage: TwoCopies.sh ZORVEK PYTHON WORKDIR
set -eu
exe="$1"
python="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work/alone" "$work/shared"

xp() {
    "$python" -c "import sqlite3,sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
print(dict(db.execute('select key, value from settings')).get('XP', 'none'))" "$1/settings.db"
}
games() {
    ZORVEK_DATA_DIR="$1" "$exe" --headless --autopilot --save --scene 1 --seed "$2" --games "$3"
}
fail() {
    echo "two copies: $*" >&2
    exit 1
}
wait_for_log() {
    n=0
    while [ ! -s "$1/zorvek.log" ]; do
        n=$((n + 1))
        [ "$n" -lt 3000 ] || fail "the first copy never started"
        sleep 0.01
    done
}

games "$work/alone" 2 4 >/dev/null 2>"$work/alone.err" || fail "the copy alone failed: $(cat "$work/alone.err")"
alone=$(xp "$work/alone")

games "$work/shared" 2 4 >/dev/null 2>"$work/first.err" &
first=$!
wait_for_log "$work/shared"
games "$work/shared" 9 1 >/dev/null 2>"$work/second.err" || fail "the second copy failed: $(cat "$work/second.err")"
kill -0 "$first" 2>/dev/null || fail "the first copy ended before the second was done: no overlap to test"
grep -q "in use by another copy of the game" "$work/second.err" || fail "the second copy was not told: $(cat "$work/second.err")"
[ "$(grep -c "in use by another copy" "$work/second.err")" -eq 1 ] || fail "the second copy said it more than once"
wait "$first" || fail "the first copy failed: $(cat "$work/first.err")"
shared=$(xp "$work/shared")
[ "$shared" = "$alone" ] || fail "XP $shared with a second copy, $alone alone: games lost or added"
# The second copy wrote nothing: the folder holds what the first one alone leaves.
[ "$(cd "$work/shared" && ls -A | sort)" = "$(cd "$work/alone" && ls -A | sort)" ] ||
    fail "the folder differs from a lone copy's: $(ls -A "$work/shared")"

# A killed first copy leaves its lock file; it does not block the next start.
# (The game itself in the background, not a subshell around it, so the kill reaches it.)
ZORVEK_DATA_DIR="$work/shared" "$exe" --headless --autopilot --save --scene 1 --seed 3 --games 4 >/dev/null 2>&1 &
killed=$!
rm -f "$work/shared/zorvek.log"
wait_for_log "$work/shared"
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
games "$work/shared" 5 1 >/dev/null 2>"$work/next.err" || fail "the next start failed: $(cat "$work/next.err")"
if grep -q "in use by another copy" "$work/next.err"; then fail "a killed copy's lock blocked the next start"; fi
after=$(xp "$work/shared")
[ "$after" -gt "$shared" ] || fail "the next start's game was not stored (XP $after, before $shared)"
echo "two copies: XP $alone alone and shared, $after after a killed copy and one more game"
