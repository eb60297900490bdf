#!/usr/bin/env bash
# A whole recorded game replayed on the rules alone and in full, best of three runs each, in CPU
# seconds. The recording (bench/long_game.replay) is about seventeen minutes of a game nobody
# steers: strong base turrets hold long, the crowd grows into the hundreds, and the orb falls.
# Usage: bench/replay_bench.sh path/to/mibbetfall-sim path/to/Assets [RECORDING]
set -euo pipefail
sim=$1
assets=$2
recording=${3:-$(dirname "$0")/long_game.replay}

best_cpu() {  # the least user+system time of three runs of the command
  local best="" t TIMEFORMAT='%U %S'
  for _ in 1 2 3; do
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}')
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
  done
  echo "$best"
}

echo "outcome: $("$sim" --rules-only --assets /nonexistent/ --replay "$recording")"
echo "rules alone: $(best_cpu "$sim" --rules-only --assets /nonexistent/ --replay "$recording") CPU s"
echo "in full:     $(SDL_AUDIODRIVER=dummy best_cpu "$sim" --assets "$assets/" --replay "$recording") CPU s"
