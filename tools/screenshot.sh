#!/usr/bin/env bash
# The game's picture for software centres (the AppStream metadata's screenshot): the reference
# bot's game in its third minute, as the simulator draws it, in PNG. Played on the given assets
# with a scratch home, so that nothing the game writes lands anywhere else.
# screenshot.sh SIM ASSETDIR OUT.png
set -euo pipefail
sim=$1 assets=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state SDL_AUDIODRIVER=dummy
"$sim" --assets "$assets" --seed 5 --date 2026-03-01 --bot --ticks 3600 --record "$work/game.replay" >/dev/null
"$sim" --assets "$assets" --replay "$work/game.replay" --shot-at 170000 "$work/field.bmp" >/dev/null
mkdir -p "$(dirname "$out")"
# Without the file's dates, the same game gives the same picture at every build.
convert "$work/field.bmp" -strip "$out"
