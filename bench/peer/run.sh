#!/usr/bin/env bash
# kadrelo side by side with tsumego.js on the problems of the shared corpus
# (../shared/corpus beside the source tree) that tsumego.js accepts, one
# thread each, in one run: kadrelo's whole process against tsumego.js's solve
# alone, timed inside Node around the solve call. Prints a Markdown table and
# a summary; docs/peer.md shows a run.
#
#   npm install --prefix bench/peer --no-package-lock   # tsumego.js 1.1.0, once
#   bench/peer/run.sh [RUNS] [PROGRAM] [OUTPUT_DIR]
#
# For each accepted problem, after a warm-up of each side, RUNS pairs (default
# 5) in turn: a fresh Node process that solves the problem once ("first":
# the solve a caller of tsumego.solve makes) and RUNS times more on the warm
# engine ("again"), then one kadrelo process (KADRELO_THREADS=1). Each figure
# is the median of the pairs, and each ratio the median of the pairs' ratios:
# wall-clock milliseconds, with the processor time in brackets (kadrelo's of
# its whole process; Node's of all its threads during the solve).
# PROGRAM defaults to build/kadrelo; OUTPUT_DIR (default: a fresh temporary
# folder) keeps kadrelo's outputs, results.tsv and refused.tsv. ONLY=REGEX
# takes only the problems whose file name matches (grep -E). NODE_FLAGS go to
# node; the default, --single-threaded, keeps V8's compiler and collector on
# the solve's own thread, so that each side has one; NODE_FLAGS= runs Node as
# it runs by default, with their helper threads beside it.
set -euo pipefail
cd "$(dirname "$0")/../.."
export LC_NUMERIC=C
corpus=../shared/corpus
runs=${1:-5}
program=${2:-build/kadrelo}
out=${3:-$(mktemp -d)}
[ -f "$corpus/index.tsv" ] || { echo "no corpus at $corpus" >&2; exit 2; }
[ -n "${TSUMEGO_JS:-}" ] || [ -d bench/peer/node_modules/tsumego.js ] ||
  { echo "tsumego.js is missing: npm install --prefix bench/peer --no-package-lock" >&2; exit 2; }
mkdir -p "$out"

node_flags=${NODE_FLAGS---single-threaded}
# shellcheck disable=SC2086 # the flags are words
peer() { node $node_flags bench/peer/peer.js --runs="$runs" "$1"; }

# The processor time, in seconds, of the processes the shell has waited for,
# as `times` wrote it to FILE.
children_cpu() { awk -F'[ms ]+' 'NR == 2 { print $1 * 60 + $2 + $3 * 60 + $4 }' "$1"; }

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo -); $(nproc) processors, load" \
  "$(cut -d' ' -f1-3 /proc/loadavg); node $(node --version) $node_flags; $runs pairs a problem"

: > "$out/results.tsv"
: > "$out/refused.tsv"
while IFS=$'\t' read -r -u 3 file goal empty answers; do
  problem=$corpus/problems/$file
  # The peer's lines go through a file: the shell waits for each process it
  # starts, so that no processor time of one reaches the next reading.
  peer "$problem" > "$out/peer.line"
  IFS=$'\t' read -r _ status region _ _ _ _ _ peer_answer < "$out/peer.line"
  if [ "$status" != accepted ]; then
    printf '%s\t%s\n' "$file" "$status" >> "$out/refused.tsv"
    continue
  fi
  KADRELO_THREADS=1 "$program" "$problem" > "$out/$file.out"
  # A pair's line: the peer's first, first_cpu, again, again_cpu, then kadrelo's wall and cpu.
  : > "$out/pairs"
  for ((i = 0; i < runs; i++)); do
    peer "$problem" > "$out/peer.line"
    IFS=$'\t' read -r _ _ _ _ first first_cpu again again_cpu _ < "$out/peer.line"
    # Only builtins between the two readings of each clock: no other process
    # is started inside the timed span.
    times > "$out/times.before"
    start=${EPOCHREALTIME/[.,]/}
    KADRELO_THREADS=1 "$program" "$problem" > /dev/null
    stop=${EPOCHREALTIME/[.,]/}
    times > "$out/times.after"
    cpu=$(awk "BEGIN { print ($(children_cpu "$out/times.after") - $(children_cpu "$out/times.before")) * 1000 }")
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$first" "$first_cpu" "$again" "$again_cpu" \
      "$(((10#$stop - 10#$start) / 1000)).$(printf '%03d' $(((10#$stop - 10#$start) % 1000)))" "$cpu" >> "$out/pairs"
  done
  figures=()
  for column in 1 2 3 4 5 6; do figures+=("$(cut -f$column "$out/pairs" | median)"); done
  # shellcheck disable=SC2016 # awk's fields
  for ratio in '$5 / $1' '$6 / $2' '$5 / $3' '$6 / $4'; do
    figures+=("$(awk -F'\t' "{ print $ratio }" "$out/pairs" | median)")
  done
  verdict=$(iconv -f SHIFT_JIS -t UTF-8 "$out/$file.out")
  case $verdict in
    *解答は*) answer=$(sed -n 's/^解答は \([0-9]*-[0-9]*\) です。$/\1/p' <<< "$verdict") ;;
    *同型反復無勝負*) answer="no result" ;;
    *) answer=fails ;;
  esac
  (IFS=$'\t'; echo "${file%.txt}	$goal	$empty	$region	${figures[*]}	$answers	$answer	$peer_answer") >> "$out/results.tsv"
done 3< <(tail -n +2 "$corpus/index.tsv" | cut -f1,4,6,7 | grep -E "^[^[:space:]]*(${ONLY:-})")
rm -f "$out/pairs" "$out/peer.line" "$out/times.before" "$out/times.after"
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# results.tsv: problem, goal, empty, region, then wall and cpu of the peer's
# first solve (5, 6), of its solve again (7, 8), of kadrelo (9, 10), the
# ratios kadrelo / first (11, 12) and kadrelo / again (13, 14), then the
# book's answers, kadrelo's and the peer's (15 to 17).
echo "| problem | goal | empty | peer's region | peer first ms | peer again ms | kadrelo ms | kadrelo / first | kadrelo / again | book | kadrelo | peer |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---|---|---|"
awk -F'\t' '{ printf "| %s | %s | %s | %s | %.1f (%.1f) | %.2f (%.2f) | %.1f (%.1f) | %.2f (%.2f) | %.1f (%.1f) | %s | %s | %s |\n",
                      $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17 }' "$out/results.tsv"
echo
awk -F'\t' '
  function among(a, list) { return index(" " list " ", " " a " ") > 0 }
  {
    n++
    first += $11 < 1; first_cpu += $12 < 1; again += $13 < 1; again_cpu += $14 < 1
    if ($11 >= 1) behind = behind " " $1 " (" sprintf("%.2f", $11) ")"
    if (!among($16, $15)) kwrong = kwrong " " $1 " (" $16 ")"
    if (!among($17, $15)) pwrong = pwrong " " $1 " (" $17 ")"
    if ($16 != $17) differ = differ " " $1 " (" $16 ", " $17 ")"
  }
  END {
    printf "accepted by tsumego.js: %d; kadrelo ahead of its first solve on %d (on %d by processor time), of its solve again on %d (%d)\n",
      n, first, first_cpu, again, again_cpu
    printf "kadrelo not ahead of the first solve:%s\n", behind ? behind : " none"
    printf "not the book answer: kadrelo%s, tsumego.js%s; answers that differ:%s\n",
      kwrong ? kwrong : " none", pwrong ? pwrong : " none", differ ? differ : " none"
  }' "$out/results.tsv"
echo "refused by tsumego.js: $(wc -l < "$out/refused.tsv") $(cut -f2 "$out/refused.tsv" | sed 's/^refused: //; s/ (.*//' | sort | uniq -c | sed 's/^ */(/; s/$/)/' | paste -sd' ' -)"
echo "per problem: $out/results.tsv; the refused ones and why: $out/refused.tsv"
