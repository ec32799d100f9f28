#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan (or ASAN_BUILD_DIR) and runs the whole test suite there: the
# black-box tests then run the sanitized programs too. Any report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ASAN_BUILD_DIR:-build-asan}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVOR_SANITIZE=ON >/dev/null
cmake --build "$dir" -j "$(nproc)"
export ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=${KELVOR_DETECT_LEAKS:-1}:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
