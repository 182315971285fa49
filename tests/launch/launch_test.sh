#!/usr/bin/env bash
# scripts/launch as a family meets it: the second launch goes on where the first left off, on the
# data folder that `arbook run` uses; --fresh is a first launch again and leaves that folder be;
# without a display the tour plays on a folder of its own. Each window plays a script, under a
# fresh Xvfb where there is no display.
# Usage: launch_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir="$1"
program="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg"
launch() { "$source_dir/scripts/xvfb" "$source_dir/scripts/launch" "$program" "$@"; }
fail() {
  echo "launch_test: $*" >&2
  exit 1
}

# A first launch: the consent panel, then the login panel, then home. A refused line (a button
# that is not there) fails the run.
cat >"$work/first.script" <<'SCRIPT'
frames 1
click Canvas/ConsentPanel/ExploreButton
type Canvas/LoginPanel/Name Asha
type Canvas/LoginPanel/MobileNumber 9876543210
type Canvas/LoginPanel/City Pune
click Canvas/LoginPanel/ProceedButton
frames 2
click Canvas/DefaultBook
frames 2
SCRIPT
# A family that has been here: straight to home.
cat >"$work/again.script" <<'SCRIPT'
frames 1
click Canvas/DefaultBook
frames 2
SCRIPT

launch --script "$work/first.script" --offline >"$work/out" 2>"$work/err" ||
  fail "the first launch failed: $(cat "$work/err")"
grep -qx "scripts/run: data folder $XDG_DATA_HOME/arbook (kept between launches; scripts/run --fresh starts anew)" \
  "$work/err" || fail "no line names the data folder: $(cat "$work/err")"
[ -f "$XDG_DATA_HOME/arbook/settings.json" ] || fail "the first launch kept nothing"
cp "$XDG_DATA_HOME/arbook/settings.json" "$work/kept.json"

launch --script "$work/again.script" --offline >"$work/out" 2>"$work/err" ||
  fail "the second launch did not open on home: $(cat "$work/err")"

# --fresh: a first launch again, and the family's folder as it was; its own folder is gone after.
launch --fresh --script "$work/first.script" --offline >"$work/out" 2>"$work/err" ||
  fail "a fresh launch did not start from the consent panel: $(cat "$work/err")"
fresh=$(sed -n 's/^scripts\/run: a new data folder for this run, removed after it: //p' "$work/err")
[ -n "$fresh" ] || fail "no line names the fresh folder: $(cat "$work/err")"
[ ! -e "$fresh" ] || fail "the fresh folder $fresh is still there"
cmp -s "$XDG_DATA_HOME/arbook/settings.json" "$work/kept.json" ||
  fail "a fresh launch changed the family's settings"

# No display: the tour, every step of it taken, on a folder of its own.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$source_dir/scripts/launch" "$program" \
  >"$work/out" 2>"$work/err" || fail "the tour failed: $(cat "$work/err")"
! grep -q "script error" "$work/out" || fail "the tour missed a step: $(grep "script error" "$work/out")"
grep -q "first launch" "$work/err" || fail "no line says where the tour plays: $(cat "$work/err")"
cmp -s "$XDG_DATA_HOME/arbook/settings.json" "$work/kept.json" ||
  fail "the tour changed the family's settings"

# Two folders at once are refused.
if "$source_dir/scripts/launch" "$program" --fresh --data "$work/other" 2>"$work/err"; then
  fail "--fresh with --data was taken"
fi
grep -q "give one of them" "$work/err" || fail "no line says why: $(cat "$work/err")"
echo "launch_test: ok"
