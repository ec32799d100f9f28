#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then every fuzz target
# for a short while (KELVOR_FUZZ_SECONDS, 20 by default; 0 skips them).
# It prints a line per step and per group of tests, and every failure in
# full; the whole build and test output stays in the build folder
# (build.log, ctest.log, test-results.xml).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
scripts/install-deps.sh
mkdir -p "$build"
build=$(cd "$build" && pwd)
echo "Building into $build (output in $build/build.log) ..."
if ! BUILD_DIR="$build" scripts/build.sh >"$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  echo "The build failed: $build/build.log"
  exit 1
fi
echo "Running the tests ($(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: //p') of them) ..."
status=0
ctest --test-dir "$build" -j "$(nproc)" --output-junit "$build/test-results.xml" \
  >"$build/ctest.log" 2>&1 || status=$?
python3 scripts/test_summary.py "$build/test-results.xml" || status=1
[ "$status" -eq 0 ] || exit 1
seconds="${KELVOR_FUZZ_SECONDS:-20}"
if [ "$seconds" != 0 ]; then
  echo "Fuzzing every target for $seconds s ..."
  fuzz/run.sh "$seconds"
fi
