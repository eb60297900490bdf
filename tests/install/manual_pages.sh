#!/usr/bin/env bash
# Each program's manual page reads without a warning from man, names the program's version, and
# lists exactly the options its --help lists; --version answers "PROGRAM VERSION", and an answer
# that cannot be written is a failure.
# manual_pages.sh PAGE PROGRAM [PAGE PROGRAM...]   (a page may be gzipped, as installed)
set -euo pipefail
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The options a page's OPTIONS section describes, one a line, sorted.
page_options() {
  MANWIDTH=200 man -l "$1" 2>/dev/null | col -bx | awk '/^OPTIONS/ { f = 1; next } /^[A-Z]/ { f = 0 } f' |
    grep -oE '^ {7}--[a-z-]+' | tr -d ' ' | sort -u
}

# The options --help describes, one a line, sorted.
help_options() {
  "$1" --help | grep -oE '^ +--[a-z-]+' | tr -d ' ' | sort -u
}

while [ $# -ge 2 ]; do
  page=$1 program=$2
  shift 2
  name=$(basename "$program")
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot show $page"
  [ -z "$warnings" ] || fail "man warns about $page: $warnings"
  page_version=$(zcat -f "$page" | grep -m1 '^\.TH' | grep -oE 'Mibbetfall [0-9.]+' | cut -d' ' -f2)
  [ "$("$program" --version)" = "$name $page_version" ] ||
    fail "$name --version says '$("$program" --version)', its page names version '$page_version'"
  ! "$program" --help >/dev/full 2>/dev/null || fail "$name --help reports success when its answer cannot be written"
  documented=$(page_options "$page")
  [ -n "$documented" ] || fail "$page describes no options"
  offered=$(help_options "$program")
  [ "$documented" = "$offered" ] ||
    fail "$name: the page and --help list different options:$(diff <(echo "$documented") <(echo "$offered") | grep '^[<>]' | tr '\n' ' ')"
done
[ $failed -eq 0 ] && echo "manual pages: no warnings, versions and options as the programs say"
exit $failed
