#!/usr/bin/env bash
# Builds the server in Release form (into build-bench, or BUILD_DIR), makes the
# benchmark home once (in /tmp/kelvor-bench, or BENCH_WORK) and measures it.
# Arguments are passed to run_bench.py, for example --runs 7 or --callgrind.
# BENCH_SPREAD=1 makes the home with requests spread over all areas (--spread).
#
# Needs crashmail and crashwrite (Debian package crashmail), /usr/bin/time
# and python3; valgrind for --callgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
WORK=${BENCH_WORK:-/tmp/kelvor-bench}

scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DKELVOR_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target kelvor >/dev/null

if [ ! -f "$WORK/requests.txt" ]; then
  echo "Making the benchmark home in $WORK (100000 files, 3000 packets; a minute or so)"
  rm -rf "$WORK"
  python3 bench/make_bench_home.py "$WORK" ${BENCH_SPREAD:+--spread}
fi
python3 bench/run_bench.py --work "$WORK" --kelvor "$BUILD_DIR/kelvor" "$@"
