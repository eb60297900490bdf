#!/usr/bin/env bash
# The Debian packages, built and installed as an administrator would: dpkg-buildpackage in a clean
# copy of the tree, lintian, the manual pages, the AppStream metadata and menu entry, the service's
# sandbox; then, installed on this machine, the game shows its window, the simulator plays from the
# installed data, the server runs as its unit says and answers /healthz; and a purge leaves
# nothing behind. Needs root, as dpkg does; the machine is left as it was found, even on failure.
# package_test.sh [SOURCE_TREE]
set -euo pipefail
tree=$(realpath "${1:-$(dirname "$0")/../..}")
packages=(mibbetfall mibbetfall-scores)
state=/var/lib/mibbetfall-scores
source "$tree/tools/xvfb.sh"
fail() {
  echo "FAIL: $*"
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "the package test installs packages with dpkg: run it as root"
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = not-installed ] || fail "$p is on this machine already ($status): the test would remove it"
done
[ ! -e "$state" ] || fail "$state exists already: the test would remove it"

work=$(mktemp -d)
server_pid= game_pid= xvfb_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  stop_game_and_xvfb
  dpkg --purge "${packages[@]}" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT

# What could hold a file of the packages or of their programs outside a user's folders. The
# package manager's own records change with every install and are checked through dpkg itself.
# (A folder that does not exist, or a file that vanishes while find walks, is no finding.)
snapshot() {
  {
    find /usr /etc /var/lib /var/games /opt /srv -xdev \
      \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/lib/systemd/timers \) -prune -o -print 2>/dev/null || true
  } | sort
}

echo "== building the packages in a clean copy"
source_dir=$work/src/mibbetfall
mkdir -p "$source_dir"
# The files git knows, as a clean clone would hold them, with the changes not yet committed.
(cd "$tree" && git ls-files -z --cached --others --exclude-standard | tar --null -T - --ignore-failed-read -cf - 2>/dev/null) |
  tar -xf - -C "$source_dir"
# Offline, as a distribution's builders are: in a network namespace of its own, where it may have one.
offline=(unshare --net --)
"${offline[@]}" true 2>/dev/null || { offline=(); echo "no network namespace here: the build is not kept offline"; }
started=$SECONDS
(cd "$source_dir" && "${offline[@]}" dpkg-buildpackage -us -uc -b -j2) >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; fail "dpkg-buildpackage"; }
echo "built in $((SECONDS - started)) s"
changes=$(ls "$work"/src/*.changes)
debs=()
for p in "${packages[@]}"; do debs+=("$(ls "$work"/src/"${p}"_*.deb)"); done

echo "== lintian"
# Every warning left is overridden in debian/*.lintian-overrides, with its reason.
lintian --fail-on error,warning --info "$changes" || fail "lintian has errors or warnings without an override"

echo "== installing"
before=$(snapshot)
dpkg -i "${debs[@]}" || fail "dpkg -i"
version=$(dpkg-query -W -f='${Version}' mibbetfall)
[ "$(/usr/games/mibbetfall --version)" = "mibbetfall $version" ] ||
  fail "the package's version $version is not the program's: $(/usr/games/mibbetfall --version)"

echo "== manual pages, metadata, menu entry"
bash "$tree/tests/install/manual_pages.sh" \
  /usr/share/man/man6/mibbetfall.6.gz /usr/games/mibbetfall \
  /usr/share/man/man6/mibbetfall-sim.6.gz /usr/games/mibbetfall-sim \
  /usr/share/man/man8/mibbetfall-scores.8.gz /usr/sbin/mibbetfall-scores
id=io.github.mibbetfall.Mibbetfall
metainfo=/usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata has no release notes for $version"
desktop-file-validate "/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
[ "$(identify -format '%m %wx%h' /usr/share/games/mibbetfall/screenshot.png)" = "PNG 903x717" ] ||
  fail "no 903x717 screenshot in PNG"

echo "== the service"
unit=$(dpkg -L mibbetfall-scores | grep '/mibbetfall-scores\.service$')
exposure=$(systemd-analyze security --offline=true "$unit" 2>&1 | sed -n 's/.*Overall exposure level for .*: \([0-9.]*\).*/\1/p')
echo "systemd-analyze security: exposure $exposure"
[ -n "$exposure" ] && awk -v e="$exposure" 'BEGIN { exit !(e < 3) }' || fail "the service's exposure is $exposure, not below 3"
[ ! -e /etc/systemd/system/multi-user.target.wants/mibbetfall-scores.service ] || fail "the service was enabled"

echo "== the installed programs"
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_STATE_HOME=$work/home/state SDL_AUDIODRIVER=dummy
mkdir -p "$HOME/elsewhere"
cd "$HOME/elsewhere"
start_xvfb
xvfb_pid=$XVFB_PID
/usr/games/mibbetfall 2>"$work/game.err" &
game_pid=$!
[ -n "$(find_game_window)" ] || { cat "$work/game.err"; fail "the installed game showed no window"; }
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=

# A game nobody steers, to the orb's fall and the high-score table: the table is the player's.
printf 'press 350 350\nkey N\nwait 900000\ndump\npress 350 350\nwait 2000\n' |
  /usr/games/mibbetfall-sim --seed 3 --date 2026-03-01 >"$work/sim.out" 2>"$work/sim.err" ||
  { cat "$work/sim.err"; fail "the installed simulator failed"; }
python3 -c 'import json, sys; sys.exit(not json.loads(open(sys.argv[1]).readline())["GameOver"])' "$work/sim.out" ||
  fail "the installed simulator's game did not end: $(head -c 300 "$work/sim.out")"
[ -f "$XDG_DATA_HOME/mibbetfall/hs.bmp" ] || fail "the installed simulator kept no table in \$XDG_DATA_HOME/mibbetfall"

# The unit's command, as systemd would run it; without systemd to run it, as a user of no
# account in the state folder systemd would have made, on a free port.
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
if [ -d /run/systemd/system ]; then
  systemctl start mibbetfall-scores
  port=8787
  for _ in $(seq 50); do curl -fsS "http://127.0.0.1:$port/healthz" >/dev/null 2>&1 && break; sleep 0.1; done
else
  install -d -o nobody -g nogroup -m 0700 "$state"
  read -r -a command <<<"$exec_start"
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- "${command[@]}" --listen 127.0.0.1:0 \
    >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  for _ in $(seq 100); do grep -q '^listening on' "$work/server.out" && break; sleep 0.1; done
  port=$(sed -n 's|^listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.out")
  [ -n "$port" ] || { cat "$work/server.err"; fail "the server from '$exec_start' did not start"; }
fi
health=$(curl -sS -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/healthz") || true
[ "$health" = 200 ] || fail "/healthz answered '$health'"
[ -s "$state/scores.sqlite3" ] || fail "the server keeps no database in $state"
if [ -d /run/systemd/system ]; then
  systemctl stop mibbetfall-scores
else
  kill -TERM "$server_pid"
  wait "$server_pid" || fail "the server did not stop cleanly on SIGTERM"
  server_pid=
fi

echo "== purging"
installed_files=$(dpkg -L "${packages[@]}")
dpkg --purge "${packages[@]}" || fail "dpkg --purge"
after=$(snapshot)
left=$(comm -13 <(echo "$before") <(echo "$after"))
[ -z "$left" ] || fail "left behind after the purge: $left"
taken=$(comm -23 <(echo "$before") <(echo "$after"))
[ -z "$taken" ] || fail "gone after the purge that was there before: $taken"
while read -r path; do
  [ -d "$path" ] || [ ! -e "$path" ] || fail "$path of the packages is still there"
done <<<"$installed_files"
echo "packages built, checked, installed, run and purged in $((SECONDS - started)) s; exposure $exposure"
