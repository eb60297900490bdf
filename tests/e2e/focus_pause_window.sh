#!/usr/bin/env bash
# Play pauses when the game's window goes to the back and goes on when it comes to the front: under
# Xvfb another window takes the focus, the playfield turns to the black pause panel, and the game's
# recording holds the pause and its end as P presses; a pause the player chose stays.
set -euo pipefail
game=$1
work=$(mktemp -d)
source "$(dirname "$0")/../../tools/xvfb.sh"
other_pid=
trap '[ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null; stop_game_and_xvfb' EXIT
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"

private_game "$game" "$work"
start_xvfb
xvfb_pid=$XVFB_PID
"$work/game/mibbetfall" --scale 1 --record "$work/play" &
game_pid=$!
wid=$(find_game_window)
[ -n "$wid" ] || fail "no game window appeared"
xmessage -geometry +100+100 "another program" &
other_pid=$!
other=
for _ in $(seq 100); do
  other=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -1 || true)
  [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || fail "no second window appeared"

xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 350 350 click 1
sleep 0.5
xdotool key --window "$wid" n
sleep 1

# The mean brightness of the playfield: the pause panel is black, the floor is not.
brightness() {
  import -window "$wid" "$work/shot.png"
  convert "$work/shot.png" -crop 700x700+8+8 -resize 1x1\! -format '%[fx:int(255*luminance)]' info:
}
paused() { [ "$(brightness)" -lt 16 ]; }

paused && fail "paused before the focus went"
xdotool windowfocus --sync "$other"
sleep 1
paused || fail "still playing with the focus on another window"
xdotool windowfocus --sync "$wid"
sleep 1
paused && fail "still paused with the focus back"

# A pause the player chose stays when the focus goes and comes back.
xdotool key --window "$wid" p
sleep 0.5
xdotool windowfocus --sync "$other"
sleep 0.5
xdotool windowfocus --sync "$wid"
sleep 0.5
paused || fail "the player's pause ended when the focus came back"

kill -TERM "$game_pid"
wait "$game_pid" || fail "the game exited with $?"
game_pid=
presses=$(grep -c '^keydown p$' "$work/play" || true)
[ "$presses" -eq 3 ] || fail "the recording holds $presses P presses, not 3 (the pause, its end, the player's): $(grep -n key "$work/play")"
echo "focus: paused at the back, went on at the front; a chosen pause stayed; 3 P presses recorded"
