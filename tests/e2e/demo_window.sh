#!/usr/bin/env bash
# The reference bot plays in the real window under Xvfb (--demo with a seed) for half a minute of
# real time: it starts the game from the splash itself, puts signs up, and the horde is held off;
# Esc stops it, and nothing of the player's (the high-score table, recordings) is written.
set -euo pipefail
game=$1
work=$(mktemp -d)
source "$(dirname "$0")/../../tools/xvfb.sh"
trap stop_game_and_xvfb EXIT
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"

private_game "$game" "$work"

start_xvfb
xvfb_pid=$XVFB_PID
"$work/game/mibbetfall" --demo 4 --scale 1 >"$work/demo.json" &
game_pid=$!
wid=$(find_game_window)
[ -n "$wid" ] || fail "no game window appeared"
sleep 30
kill -0 "$game_pid" 2>/dev/null || fail "the demonstration ended by itself"
# A player's key other than Esc changes nothing; Esc stops the demonstration.
xdotool key --window "$wid" p
sleep 0.5
xdotool key --window "$wid" Escape
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the demonstration exited with $status"
[ ! -e "$work/game/Assets/hs.bmp" ] || fail "the demonstration wrote a high-score table"
[ -z "$(find "$work/state" "$work/data" -type f 2>/dev/null)" ] || fail "the demonstration wrote files: $(find "$work/state" "$work/data" -type f)"
python3 - "$work/demo.json" <<'PY' || fail "the bot did not play"
import json, sys
state = json.loads(open(sys.argv[1]).read().splitlines()[-1])
assert state["GameMode"] == 1 and not state["GameOver"], "not in play: mode %d" % state["GameMode"]
assert not state["Visible"]["pnlPause"], "a player's key reached the game"
assert len(state["Signs"]) >= 3, "%d signs" % len(state["Signs"])
assert state["Orb"] and state["Orb"]["Health"] > 0
print("the bot played %.1f s: %d signs, %d builders, score %d" % (
    state["time"] / 1000, len(state["Signs"]), len(state["Builders"]), state["Score"]))
PY
