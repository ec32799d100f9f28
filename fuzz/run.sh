#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds.
#
#   fuzz/run.sh [seconds per target] [target ...]
#
# Every target starts from its seed corpus in fuzz/corpus/<target> and keeps
# what it learns in $FUZZ_WORK (default build-fuzz/corpus) for the next run.
# A finding is written to $FUZZ_WORK/findings and ends the script with a
# non-zero exit code. The last line per target gives runs and seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
all=(fuzz_message fuzz_message_road fuzz_config fuzz_template fuzz_include_list fuzz_language_file
     fuzz_srif fuzz_request_list)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

build="${FUZZ_BUILD_DIR:-build-fuzz}"
work="${FUZZ_WORK:-$build/corpus}"
CC=clang CXX=clang++ cmake -S . -B "$build" -DKELVOR_FUZZ=ON -DKELVOR_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null

mkdir -p "$work/findings"
# The targets make their working directories under TMPDIR: one of this run's
# own, removed at the end whatever happens, so nothing is left in /tmp.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kelvor-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  log="$work/$t.log"
  if TMPDIR="$scratch" "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/findings/$t-" -print_final_stats=1 \
      "$work/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "$t: $runs runs in $seconds s, nothing found"
  else
    echo "$t: FOUND A FAULT, see $log and $work/findings/"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status
