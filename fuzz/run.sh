#!/usr/bin/env bash
# Builds the fuzz targets with clang++ and libFuzzer, runs each for a bounded
# time, replays the seed corpus and the regressions, and runs the Release
# program under valgrind on the examples. Exits non-zero on any finding.
#
#   bash fuzz/run.sh                 # from anywhere; about a minute per target
#   FUZZ_SECONDS=600 bash fuzz/run.sh
#   FUZZ_BUILD=/some/dir bash fuzz/run.sh
#
# A finding leaves its input in $FUZZ_BUILD/artifacts/. Minimise it with
#   $FUZZ_BUILD/<target> -minimize_crash=1 -runs=10000 <artifact>
# and commit the result to fuzz/regressions/: the test suite replays every
# file there (and in fuzz/corpus/) through the loader and the search.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build-fuzz}
jobs=$(nproc)

need=()
command -v clang++ >/dev/null || need+=(clang)
command -v valgrind >/dev/null || need+=(valgrind)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && apt-get install -y -qq "${need[@]}"
fi

echo "== fuzz targets"
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=
cmake --build "$build" -j "$jobs"

mkdir -p "$build/artifacts" fuzz/regressions fuzz/sgf_regressions fuzz/gtp_regressions
status=0

for target in load_fuzzer solve_fuzzer sgf_fuzzer gtp_fuzzer; do
  if [ "$target" = sgf_fuzzer ]; then
    seeds=(fuzz/sgf_corpus fuzz/sgf_regressions)
    dict=fuzz/sgf.dict
  elif [ "$target" = gtp_fuzzer ]; then
    seeds=(fuzz/gtp_corpus fuzz/gtp_regressions)
    dict=fuzz/gtp.dict
  else
    seeds=(fuzz/corpus fuzz/regressions examples)
    dict=fuzz/problem.dict
  fi
  echo "== replay: $target over the corpus and the regressions"
  # Each file once, as it is (no -max_len truncation, no mutation).
  mapfile -t files < <(find "${seeds[@]}" -type f | sort)
  if ! "$build/$target" -artifact_prefix="$build/artifacts/$target-" -timeout=30 \
      "${files[@]}" >"$build/$target-replay.log" 2>&1; then
    tail -n 40 "$build/$target-replay.log"
    echo "!! $target failed on a committed input"
    status=1
    continue
  fi

  echo "== fuzz: $target for ${seconds}s"
  work="$build/corpus-$target"
  mkdir -p "$work"
  if ! "$build/$target" "$work" "${seeds[@]}" -dict="$dict" \
      -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      >"$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log"
    echo "!! $target found a fault; the input is in $build/artifacts/"
    status=1
  fi
  grep -E '^(#[0-9]+.*(DONE|INITED)|stat::number_of_executed_units|stat::new_units_added)' \
    "$build/$target.log" || true
done

echo "== valgrind on the Release program"
if [ ! -x build/kadrelo ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j "$jobs" --target kadrelo
fi
# The examples are valid problems: any non-zero status is a failure.
for problem in examples/*.txt; do
  if ! valgrind --tool=memcheck --error-exitcode=1 -q build/kadrelo "$problem" >/dev/null; then
    echo "!! valgrind on $problem"
    status=1
  fi
done
# The seed corpus holds rejected files too, which exit 1: valgrind reports with 99.
for problem in fuzz/corpus/*; do
  set +e
  valgrind --tool=memcheck --error-exitcode=99 -q build/kadrelo "$problem" >/dev/null
  rc=$?
  set -e
  if [ "$rc" -gt 1 ]; then
    echo "!! valgrind (status $rc) on $problem"
    status=1
  fi
done

[ "$status" -eq 0 ] && echo "== fuzzing found nothing"
exit "$status"
