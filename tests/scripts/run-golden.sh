#!/usr/bin/env bash
# Plays a case's scripts (1.script, 2.script, ...) in order, headless, on one fresh data folder,
# and compares each transcript with its golden N.transcript. A case may seed the data folder from
# its data/ folder and expect an exit code other than 0 in N.exit.
# Runs are offline, so web requests fail in the next frame the same way every time.
# The bundle is the one the build assembled beside arbook, unless a third argument names another
# or the case brings its own in content/.
# The data folder's path reads as DATA, and the time in a set-aside file's name as TIME.
# With UPDATE_GOLDEN=1 the golden files are rewritten instead.
set -uo pipefail
arbook="$1"
case_dir="$2"
content="${3:-$(dirname "$arbook")/content/books}"
# A case that brings a bundle of its own (content/) plays on it.
[ -d "$case_dir/content" ] && content="$case_dir/content"

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
[ -d "$case_dir/data" ] && cp -R "$case_dir/data/." "$data/"

status=0
for script in "$case_dir"/[0-9]*.script; do
  step="${script%.script}"
  expected_exit=0
  [ -f "$step.exit" ] && expected_exit=$(cat "$step.exit")
  actual=$("$arbook" run --headless --script "$script" --content "$content" --data "$data" --seed 1 --offline \
             2>/dev/null | sed -e "s|$data|DATA|g" -e 's/broken-[0-9]\{8\}-[0-9]\{6\}\(-[0-9]*\)\?/broken-TIME/g')
  exit_code=${PIPESTATUS[0]}
  if [ "${UPDATE_GOLDEN:-}" = 1 ]; then
    printf '%s\n' "$actual" >"$step.transcript"
    continue
  fi
  if [ "$exit_code" != "$expected_exit" ]; then
    echo "$script: exit code $exit_code, expected $expected_exit"
    status=1
  fi
  if ! diff -u "$step.transcript" <(printf '%s\n' "$actual"); then
    echo "$script: transcript differs from $step.transcript"
    status=1
  fi
done
exit $status
