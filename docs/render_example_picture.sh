#!/usr/bin/env bash
# Renders the picture of the example TRIRED run (examples/data/LINE1.TXT
# with examples/trired.answers) with headless Chromium into
# docs/trired-example.png, the picture the README shows.
#   docs/render_example_picture.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
browser=$(bash "$root/tests/picture/chromium.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/data/LINE1.TXT" "$work/"
printf 'SURVEY\r\n' > "$work/TEMP.JOB"
(cd "$work" && "$build/bin/trired" < "$root/examples/trired.answers" > /dev/null)
"$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync --disable-quic \
  --user-data-dir="$work/profile" --screenshot="$root/docs/trired-example.png" --window-size=1000,790 \
  "file://$work/SURVEY.SVG" > "$work/browser.log" 2>&1
echo "$root/docs/trired-example.png"
