#!/usr/bin/env bash
# A recording replayed on the rules alone, with no asset folder, ends as the full replay does: the
# corpus scripts are turned into recordings (their shots and dumps left out) and each is replayed
# both ways. One is cut right after the name is typed: its outcome must carry the name typed (the
# full dump has no field for it).
# Usage: tests/corpus/rules_only.sh SIM ASSETDIR
set -euo pipefail
sim=$(realpath "$1")
assetdir=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mibbetfall-rules-only.XXXXXX")
trap 'rm -rf "$work"' EXIT

recording() {  # NAME SEED DATE SETTING [LAST-LINE]
  local name=$1 seed=$2 date=$3 setting=$4 last=${5:-}
  {
    echo "# mibbetfall recording version=1.8.0.0 seed=$seed date=$date"
    echo "# table 0000000010 MIB"
    [ -z "$setting" ] || echo "# setting $setting"
    if [ -n "$last" ]; then sed "/^$last\$/q" "$here/$name.txt"; else cat "$here/$name.txt"; fi |
      grep -v '^shot \|^dump'
  } >"$work/$name${last:+-cut}.replay"
  echo "$work/$name${last:+-cut}.replay"
}

failed=0
while IFS='|' read -r name seed date setting last typed; do
  file=$(recording "$name" "$seed" "$date" "$setting" "$last")
  (cd "$work" && HOME=$work XDG_DATA_HOME=$work XDG_STATE_HOME=$work \
    "$sim" --rules-only --assets "$work/no-such-folder/" --replay "$file" >"$work/outcome.json")
  (cd "$work" && HOME=$work XDG_DATA_HOME=$work XDG_STATE_HOME=$work SDL_AUDIODRIVER=dummy \
    "$sim" --assets "$assetdir/" --replay "$file" >"$work/full.json")
  if ! python3 - "$work/outcome.json" "$work/full.json" "$name${last:+ (cut)}" "$typed" <<'PY'; then failed=1; fi
import json, sys
outcome, full = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
name, typed = sys.argv[3], sys.argv[4]
differ = {k: (v, full[k]) for k, v in outcome.items() if k in full and full[k] != v}
if outcome["EnteredName"] != typed:
    differ["EnteredName"] = (outcome["EnteredName"], typed)
print(f"{name}: {outcome}" if not differ else f"{name}: differs from the full replay: {differ}")
sys.exit(1 if differ else 0)
PY
done <<'ROWS'
played_game|2|2010-03-01|BASESCRAP=150|key Enter|CORPUS
played_game|2|2010-03-01|BASESCRAP=150||CORPUS
long_battle|5|2010-03-01|BASEORBHEALTH=4500||
tutorial|3|2010-03-01|||
debug_keys|4|2010-03-01|DEBUG=1||
christmas|6|2010-12-25|||
ROWS
exit $failed
