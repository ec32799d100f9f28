#!/usr/bin/env bash
# The benchmark of mailer file request runs (kelvor --srif): builds the server
# in Release form (into build-bench, or BUILD_DIR), makes the benchmark home's
# file and topic directories once (in /tmp/kelvor-bench, or BENCH_WORK; the
# home of bench/run_bench.sh serves as well) and measures a request of 10
# names against 10 and 1000 file directories. Arguments go to freq_bench.py,
# for example --runs 15 or --callgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
WORK=${BENCH_WORK:-/tmp/kelvor-bench}

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DKELVOR_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target kelvor >/dev/null

if [ ! -d "$WORK/files/d1000" ]; then
  echo "Making the benchmark home in $WORK (100000 files; a minute or so)"
  python3 bench/make_bench_home.py "$WORK" --requests 10
fi
python3 bench/freq_bench.py --work "$WORK" --kelvor "$BUILD_DIR/kelvor" "$@"
