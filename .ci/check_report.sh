#!/usr/bin/env bash
# Writes the check's HTML report of a collection, opens it in headless
# Chromium (it must load from the file alone, with no error in the console)
# and renders each of its SVG diagrams with rsvg-convert.
#   .ci/check_report.sh KADRELO_SGF COLLECTION
set -euo pipefail
program=$1 collection=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" check "$collection" --html "$work/report.html" > /dev/null 2> "$work/check.log"

# The sandbox needs user namespaces, which root in a container may lack.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
timeout 120 chromium --headless "${sandbox[@]}" --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --enable-logging=stderr --v=0 \
  --dump-dom "file://$work/report.html" > "$work/dom.html" 2> "$work/browser.log"
if grep -E 'CONSOLE|Uncaught|net::ERR' "$work/browser.log"; then
  echo "the report's page logged errors" >&2
  exit 1
fi
dom_svgs=$(grep -c '<svg' "$work/dom.html" || true)

# One file per diagram: each starts a line with <svg and ends with </svg>.
awk -v dir="$work" '/^<svg /{n++; out=sprintf("%s/figure%03d.svg", dir, n)} out{print > out} /^<\/svg>/{close(out); out=""}' "$work/report.html"
count=0
for svg in "$work"/figure*.svg; do
  [ -e "$svg" ] || break
  rsvg-convert "$svg" -o "${svg%.svg}.png"
  [ -s "${svg%.svg}.png" ]
  count=$((count + 1))
done
if [ "$count" -eq 0 ] || [ "$count" -ne "$dom_svgs" ]; then
  echo "diagrams: $count rendered, $dom_svgs in the page" >&2
  exit 1
fi
echo "the report opens in Chromium; its $count diagrams render"
