#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, so that a test gets an OpenGL context from
# Mesa's software renderer on any machine, with a screen or without. Xvfb picks a free display
# number and tells it through a pipe, so that tests running side by side never share one.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "on-virtual-display.sh: no Xvfb on this machine (scripts/install brings it)" >&2
  exit 1
fi
folder=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$folder"' EXIT
mkfifo "$folder/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 64x64x24 3>"$folder/display" >/dev/null 2>&1 &
server=$!
if ! read -r number <"$folder/display"; then
  echo "on-virtual-display.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=offscreen "$@"
