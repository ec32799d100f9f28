#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then every fuzz target
# for a short while (KELVOR_FUZZ_SECONDS, 20 by default; 0 skips them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
seconds="${KELVOR_FUZZ_SECONDS:-20}"
if [ "$seconds" != 0 ]; then
  fuzz/run.sh "$seconds"
fi
