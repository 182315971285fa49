#!/usr/bin/env bash
# Fails when the committed scenes are not what the generator writes (after a change to the
# generator, run `build/tools/scenes/make-scenes content/books` and commit its output).
#     check-scenes.sh MAKE_SCENES BUNDLE
set -euo pipefail
make_scenes="$1"
bundle="$2"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cp "$bundle/pages.json" "$out/"
"$make_scenes" "$out"
diff -r "$out/scenes" "$bundle/scenes"
diff "$out/scenes.json" "$bundle/scenes.json"
