#!/usr/bin/env bash
# Solves every problem of the shared corpus (../shared/corpus beside the
# source tree) with a time limit each, one problem per process, and reports
# how many finish, how long they take, and how often kadrelo's answer is one
# of the book's correct first moves.
#
#   bench/corpus_run.sh [SECONDS] [PROGRAM] [OUTPUT_DIR]
#   JOBS=4 bench/corpus_run.sh 10        # four problems at a time
#
# SECONDS defaults to 10, PROGRAM to build/kadrelo; each run's output is kept
# in OUTPUT_DIR (default: a fresh temporary folder) for comparisons. JOBS
# (default 1) problems run side by side, each on its share of the processors
# (KADRELO_THREADS = processors / JOBS, at least 1) and of the memory
# (KADRELO_MEMO_MB = three quarters of the available memory / JOBS), unless
# KADRELO_THREADS or KADRELO_MEMO_MB is set already. With JOBS=1 each problem
# has the whole machine.
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=../shared/corpus

# One problem: its output file and its line of times.tsv (written whole, so
# that lines of processes side by side do not mix).
if [ "${1:-}" = --one ]; then
  limit=$2 program=$3 out=$4 file=$5 empty=$6 answers=$7
  start=$(date +%s%N)
  status=0
  timeout "$limit" "$program" "$corpus/problems/$file" > "$out/$file.out" || status=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  answer=$(iconv -f SHIFT_JIS -t UTF-8 "$out/$file.out" 2>/dev/null |
           sed -n 's/^解答は \([0-9]*-[0-9]*\) です。$/\1/p')
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$status" "$ms" "$empty" "${answer:--}" "$answers" > "$out/$file.line"
  exit 0
fi

limit=${1:-10}
program=${2:-build/kadrelo}
out=${3:-$(mktemp -d)}
jobs=${JOBS:-1}
[ -f "$corpus/index.tsv" ] || { echo "no corpus at $corpus" >&2; exit 2; }
mkdir -p "$out"
if [ "$jobs" -gt 1 ] && [ -z "${KADRELO_THREADS:-}" ]; then
  share=$(( $(nproc) / jobs ))
  export KADRELO_THREADS=$(( share > 0 ? share : 1 ))
fi
# A process cannot see its neighbours' tables: each is told its share.
if [ "$jobs" -gt 1 ] && [ -z "${KADRELO_MEMO_MB:-}" ]; then
  available_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
  memo_mb=$(( available_mb / 4 * 3 / jobs ))
  export KADRELO_MEMO_MB=$(( memo_mb < 4 ? 4 : memo_mb > 65536 ? 65536 : memo_mb ))
fi

tail -n +2 "$corpus/index.tsv" | cut -f1,6,7 |
  while IFS=$'\t' read -r file empty answers; do
    printf '%s\0%s\0%s\0' "$file" "$empty" "$answers"
  done |
  xargs -0 -n 3 -P "$jobs" bash "$0" --one "$limit" "$program" "$out"

finished=0; total=0; agree=0; answered=0
: > "$out/times.tsv"
while IFS=$'\t' read -r file _; do
  [ "$file" = file ] && continue
  total=$((total + 1))
  IFS=$'\t' read -r _ status _ _ answer answers < "$out/$file.line"
  cat "$out/$file.line" >> "$out/times.tsv"
  rm "$out/$file.line"
  if [ "$status" -eq 0 ]; then
    finished=$((finished + 1))
    if [ "$answer" != - ]; then
      answered=$((answered + 1))
      case " $answers " in *" $answer "*) agree=$((agree + 1)) ;; esac
    fi
  fi
done < "$corpus/index.tsv"

echo "finished within ${limit}s: $finished of $total (${jobs} at a time, threads each: ${KADRELO_THREADS:-all}, memo MiB each: ${KADRELO_MEMO_MB:-sized})"
echo "answered (Black succeeds): $answered; answer among the book's first moves: $agree"
echo "per problem (file, exit status, ms, empty candidates, answer, book answers): $out/times.tsv"
