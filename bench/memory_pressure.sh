#!/usr/bin/env bash
# Solves problems side by side, all at once, one thread each, with a time
# limit each, and watches the machine's available memory every second. Each
# process is given its share of the memory as bench/corpus_run.sh gives it
# (KADRELO_MEMO_MB = three quarters of the available memory / the number of
# problems) unless KADRELO_MEMO_MB is set, or NO_SHARE=1 (each process then
# sizes its tables alone). Should the available memory fall below 5 %, every
# problem is stopped, before the kernel has to kill processes.
#
#   bench/memory_pressure.sh SECONDS OUTPUT_DIR PROBLEM_FILE...
#
# Prints, for each problem, its exit status (0 finished, 124 stopped at the
# limit, 137 killed) and its largest resident set, then the least available
# memory seen; the outputs are kept in OUTPUT_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=$1 out=$2
shift 2
program=${PROGRAM:-build/kadrelo}
mkdir -p "$out"
available_kib() { awk '/^MemAvailable:/ { print $2 }' /proc/meminfo; }
total_kib=$(awk '/^MemTotal:/ { print $2 }' /proc/meminfo)
if [ -z "${KADRELO_MEMO_MB:-}" ] && [ "${NO_SHARE:-0}" != 1 ]; then
  export KADRELO_MEMO_MB=$(( $(available_kib) / 1024 / 4 * 3 / $# ))
fi
export KADRELO_THREADS=1

least=$(available_kib)
for problem in "$@"; do
  name=$(basename "$problem")
  /usr/bin/time -f '%x %M' -o "$out/$name.time" \
    timeout "$limit" "$program" "$problem" > "$out/$name.out" 2> /dev/null &
done
stopped=""
while [ -n "$(jobs -rp)" ]; do
  now=$(available_kib)
  [ "$now" -lt "$least" ] && least=$now
  if [ -z "$stopped" ] && [ $(( now * 20 )) -lt "$total_kib" ]; then
    stopped="; every problem stopped at $(( now / 1024 )) MiB available"
    for watcher in $(jobs -rp); do
      kill $(pgrep -P "$watcher") 2> /dev/null || true
    done
  fi
  sleep 1
done
wait

for problem in "$@"; do
  name=$(basename "$problem")
  read -r status rss_kib < <(tail -n 1 "$out/$name.time")
  printf '%s\texit %s\t%d MiB\n' "$name" "$status" $(( rss_kib / 1024 ))
done
echo "memo MiB each: ${KADRELO_MEMO_MB:-sized alone}; least available memory:" \
     "$(( least / 1024 )) MiB of $(( total_kib / 1024 )) MiB ($(( least * 100 / total_kib )) %)$stopped"
