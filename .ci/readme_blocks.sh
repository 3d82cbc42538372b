#!/usr/bin/env bash
# Runs every ```sh block of the README, in order, each in a fresh bash with
# -euo pipefail from the source tree's root, and fails on the first block
# that fails. The blocks call the programs by name, as after an install:
# build/ goes first on PATH (the quick start's first block builds it). Files
# that the blocks write and git does not know of are removed at the end.
#
#   bash .ci/readme_blocks.sh [FILE]      # README.md by default
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
readme=${1:-README.md}

work=$(mktemp -d)
untracked() { git ls-files --others --exclude-standard | sort; }
untracked > "$work/before"
cleanup() {
  untracked > "$work/after"
  comm -13 "$work/before" "$work/after" | while IFS= read -r file; do
    rm -f -- "$file"
    rmdir -p --ignore-fail-on-non-empty -- "$(dirname -- "$file")" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# One file per block, named by the line of its opening fence.
awk -v dir="$work" '
  /^```(sh|bash)[[:space:]]*$/ { file = sprintf("%s/block-%05d.sh", dir, NR + 1); next }
  /^```/ && file != "" { close(file); file = ""; next }
  file != "" { print > file }
' "$readme"

blocks=("$work"/block-*.sh)
[ -e "${blocks[0]}" ] || { echo "!! no shell block in $readme"; exit 1; }
for block in "${blocks[@]}"; do
  line=$(basename "$block" .sh)
  line=$((10#${line#block-}))
  echo "== $readme, the block at line $line"
  sed 's/^/  $ /' "$block"
  if ! (cd "$root" && PATH="$root/build:$PATH" bash -euo pipefail "$block"); then
    echo "!! $readme: the block at line $line failed"
    exit 1
  fi
done
echo "== every shell block of $readme ran (${#blocks[@]} blocks)"
