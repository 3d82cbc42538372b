#!/usr/bin/env bash
# Solves every file of the shared corpus's sgf-real/ folder (problems that
# say only "Black to play") end to end, as a user would: `kadrelo-sgf solve
# FILE.sgf` with a time limit each, and compares kadrelo's answer with the
# book's first moves.
#
#   bench/sgf_real_run.sh [SECONDS] [PROGRAM] [OUTPUT_DIR]
#   JOBS=3 bench/sgf_real_run.sh 30      # three files at a time
#
# SECONDS defaults to 30, PROGRAM to build/kadrelo-sgf. JOBS files run side
# by side, each with its share of the processors, as bench/corpus_run.sh
# shares them. Each file gets one class:
#   not-imported   kadrelo-sgf refused the file (the reason is kept)
#   too-large      refused because it does not fit kadrelo's 13x13 board
#   time-limit     not finished within SECONDS
#   depth-limit    kadrelo's verdict is no result: its search ran into the depth
#                  limit (the reason says where its first move is the book's)
#   mover-fails    kadrelo says the side to move fails
#   another        kadrelo's answer is not one of the book's first moves
#   book           kadrelo's answer is one of the book's first moves
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=../shared/corpus/sgf-real

if [ "${1:-}" = --one ]; then
  limit=$2 program=$3 out=$4 file=$5 collection=$6 book=$7
  base=${file%.sgf}
  # The program's own limit decides where it has one; timeout is then only
  # a backstop.
  flags=() backstop=$limit
  if "$program" --help 2>/dev/null | grep -q -- --time-limit; then
    flags=(--time-limit "$limit" --explain) backstop=$((limit + 15))
  fi
  start=$(date +%s%N)
  status=0
  timeout "$backstop" "$program" solve "$corpus/$file" -o "$out/$base.solution.sgf" \
    "${flags[@]}" 2> "$out/$base.err" > /dev/null || status=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  answer=- good=0 reason=
  # Status 3: the time ran out, but a framing was chosen among those
  # finished and its solution written: that answer is what a user sees.
  if [ "$status" -eq 3 ] && [ -s "$out/$base.solution.sgf" ]; then status=0; fi
  if [ "$status" -ne 0 ]; then
    if grep -q 'does not fit' "$out/$base.err"; then
      class=too-large
    elif grep -q 'error:' "$out/$base.err" && ! grep -q 'time limit' "$out/$base.err"; then
      class=not-imported
    else
      class=time-limit
    fi
  else
    sol="$out/$base.solution.sgf"
    good=$({ grep -o 'TE\[1\]' "$sol" || true; } | wc -l)
    # An answer whose value is 0 (the depth limit) is no success.
    answer=$({ grep -o '^(;[BW]\[[a-s]*\]TE\[1\]C\[The answer: [BW][a-z]* succeeds' "$sol" ||
               true; } | head -n 1 | sed 's/^(;[BW]\[\([a-s]*\)\].*/\1/')
    if [ -z "$answer" ] && grep -q 'TE\[1\]C\[The answer: no result' "$sol"; then
      # The search ran into its depth limit: kadrelo's model, not a failure.
      class=depth-limit
      answer=$(grep -o '^(;[BW]\[[a-s]*\]TE\[1\]C\[The answer: no result' "$sol" | head -n 1 |
               sed 's/^(;[BW]\[\([a-s]*\)\].*/\1/')
      case " $book " in *" $answer "*) reason="the book's move first" ;; esac
    elif [ -z "$answer" ]; then
      class=mover-fails answer=-
    else
      case " $book " in *" $answer "*) class=book ;; *) class=another ;; esac
    fi
  fi
  [ -n "${reason:-}" ] ||
    reason=$(grep -m 1 'error:' "$out/$base.err" | sed 's/^[^:]*: error: //' | tr '\t' ' ' || true)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$collection" "$status" "$ms" "$class" \
    "$answer" "$book" "$good" "${reason:--}" > "$out/$base.line"
  exit 0
fi

limit=${1:-30}
program=${2:-build/kadrelo-sgf}
out=${3:-$(mktemp -d)}
jobs=${JOBS:-1}
[ -f "$corpus/answers.tsv" ] || { echo "no corpus at $corpus" >&2; exit 2; }
mkdir -p "$out"
if [ "$jobs" -gt 1 ] && [ -z "${KADRELO_THREADS:-}" ]; then
  share=$(( $(nproc) / jobs ))
  export KADRELO_THREADS=$(( share > 0 ? share : 1 ))
fi

tail -n +2 "$corpus/answers.tsv" | cut -f1,2,5 |
  while IFS=$'\t' read -r file collection book; do
    printf '%s\0%s\0%s\0' "$file" "$collection" "$book"
  done |
  xargs -0 -n 3 -P "$jobs" bash "$0" --one "$limit" "$program" "$out"

printf 'file\tcollection\tstatus\tms\tclass\tanswer\tbook\tsucceeding_first_moves\treason\n' > "$out/results.tsv"
tail -n +2 "$corpus/answers.tsv" | cut -f1 | while read -r file; do
  cat "$out/${file%.sgf}.line" >> "$out/results.tsv"
  rm "$out/${file%.sgf}.line"
done

echo "per file: $out/results.tsv"
awk -F'\t' 'NR > 1 {
    n[$2]++; c[$2, $5]++; all[$5]++; total++
  }
  END {
    split("not-imported too-large time-limit depth-limit mover-fails another book", k, " ")
    printf "%-45s", "collection"; for (i = 1; i <= 7; i++) printf " %12s", k[i]; printf "\n"
    for (col in n) {
      printf "%-45s", col; for (i = 1; i <= 7; i++) printf " %12d", c[col, k[i]]; printf "\n"
    }
    printf "%-45s", "all"; for (i = 1; i <= 7; i++) printf " %12d", all[k[i]]; printf "\n"
    fit = total - all["too-large"]
    printf "book answer: %d of %d (%.0f%%); of the %d that fit 13x13: %.0f%%\n",
      all["book"], total, 100 * all["book"] / total, fit, fit ? 100 * all["book"] / fit : 0
  }' "$out/results.tsv"
