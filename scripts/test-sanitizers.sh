#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan (or ASAN_BUILD_DIR) and runs the test suite there (the sweeps on the plain home only): the
# black-box tests then run the sanitized programs too. Any report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ASAN_BUILD_DIR:-build-asan}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVOR_SANITIZE=ON >/dev/null
cmake --build "$dir" -j "$(nproc)"
export ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=${KELVOR_DETECT_LEAKS:-1}:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The sweeps of the other home layouts test where a home stands, not memory:
# the plain build runs them; here every sweep runs on the plain home only.
layouts="drive_root|drive_root_relative|native|symlink|letter_case"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" \
  -E "^(crash_sweep_(kill|srif)_($layouts)|crash_sweep_disk_.*|power_cut_sweep_($layouts))\$"
