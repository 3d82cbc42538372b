#!/usr/bin/env bash
# Solves every problem of the shared corpus (../shared/corpus beside the
# source tree) with a time limit each, one at a time, and reports how many
# finish, how long they take, and how often kadrelo's answer is one of the
# book's correct first moves.
#
#   bench/corpus_run.sh [SECONDS] [PROGRAM] [OUTPUT_DIR]
#
# SECONDS defaults to 10, PROGRAM to build/kadrelo; each run's output is kept
# in OUTPUT_DIR (default: a fresh temporary folder) for comparisons.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=${1:-10}
program=${2:-build/kadrelo}
out=${3:-$(mktemp -d)}
corpus=../shared/corpus
[ -f "$corpus/index.tsv" ] || { echo "no corpus at $corpus" >&2; exit 2; }
mkdir -p "$out"

finished=0; total=0; agree=0; answered=0
: > "$out/times.tsv"
while IFS=$'\t' read -r file _ _ goal _ empty answers _; do
  [ "$file" = file ] && continue
  total=$((total + 1))
  start=$(date +%s%N)
  status=0
  timeout "$limit" "$program" "$corpus/problems/$file" > "$out/$file.out" || status=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  answer=$(iconv -f SHIFT_JIS -t UTF-8 "$out/$file.out" 2>/dev/null |
           sed -n 's/^解答は \([0-9]*-[0-9]*\) です。$/\1/p')
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$status" "$ms" "$empty" "${answer:--}" "$answers" >> "$out/times.tsv"
  if [ "$status" -eq 0 ]; then
    finished=$((finished + 1))
    if [ -n "$answer" ]; then
      answered=$((answered + 1))
      case " $answers " in *" $answer "*) agree=$((agree + 1)) ;; esac
    fi
  fi
done < "$corpus/index.tsv"

echo "finished within ${limit}s: $finished of $total"
echo "answered (Black succeeds): $answered; answer among the book's first moves: $agree"
echo "per problem (file, exit status, ms, empty candidates, answer, book answers): $out/times.tsv"
