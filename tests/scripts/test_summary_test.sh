#!/usr/bin/env bash
# scripts/test_summary.py, which scripts/test.sh prints the test results
# with: a short line per group of tests, every failure in full (its whole
# output), the exit code of the run. Fed ctest JUnit files written here.
# Usage: test_summary_test.sh SOURCE_DIR
set -uo pipefail
summary="${1:?source directory}/scripts/test_summary.py"
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvor-summary.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

padding=$(printf '%0300d' 0)
cat >"$work/mixed.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="5" failures="1">
  <testcase name="Alpha.One" classname="Alpha.One" time="0.5" status="run"><system-out>quiet $padding</system-out></testcase>
  <testcase name="Alpha.Two" classname="Alpha.Two" time="1.0" status="run"><system-out>quiet</system-out></testcase>
  <testcase name="Beta.Good" classname="Beta.Good" time="0.1" status="run"><system-out>fine</system-out></testcase>
  <testcase name="Beta.Bad" classname="Beta.Bad" time="0.2" status="fail"><failure message="Failed"/><system-out>first line of the failure
second line: expected 1, got 5</system-out></testcase>
  <testcase name="Alpha.Skip" classname="Alpha.Skip" time="0.0" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/><system-out>skipped here</system-out></testcase>
  <testcase name="install" classname="install" time="3" status="run"><system-out>installation checked</system-out></testcase>
  <testcase name="test_x_NOT_BUILT" classname="test_x_NOT_BUILT" time="0" status="notrun"><skipped message="Unable to find executable"/><system-out>Unable to find executable: test_x_NOT_BUILT</system-out></testcase>
</testsuite>
XML
out=$(python3 "$summary" "$work/mixed.xml")
rc=$?
[ "$rc" -eq 1 ] || fail "a run with failures gave exit code $rc"
grep -Eq '^ok +Alpha +2 passed, 1 skipped +1\.5 s$' <<<"$out" || fail "no line for the passing group: $out"
grep -Eq '^FAIL Beta +1 passed, 1 failed ' <<<"$out" || fail "no line for the failing group: $out"
grep -Eq '^ok +install +1 passed ' <<<"$out" || fail "a test of its own is no group: $out"
grep -Eq '^FAIL test_x_NOT_BUILT ' <<<"$out" || fail "a test not run counts as passed: $out"
grep -q '^=== FAILED Beta.Bad (Failed)$' <<<"$out" || fail "the failure has no heading: $out"
grep -q '^second line: expected 1, got 5$' <<<"$out" || fail "the failure is not shown in full: $out"
grep -q 'quiet' <<<"$out" && fail "the output of passing tests is shown: $out"
grep -q '^4 of 7 tests passed, 1 skipped, 2 failed$' <<<"$out" || fail "no total: $out"
grep -q 'skipped here' <<<"$out" && fail "a skipped test is shown as a failure: $out"
long=$(awk 'length > 100' <<<"$out")
[ -z "$long" ] || fail "lines wider than 100 characters: $long"

cat >"$work/passed.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="1" failures="0">
  <testcase name="Alpha.One" classname="Alpha.One" time="0.5" status="run"><system-out>ok</system-out></testcase>
</testsuite>
XML
out=$(python3 "$summary" "$work/passed.xml")
rc=$?
[ "$rc" -eq 0 ] || fail "a run without failures gave exit code $rc: $out"
[ "$(wc -l <<<"$out")" -eq 3 ] || fail "a passing run is not one line per group and the total: $out"

[ "$failures" -eq 0 ] && echo "test summary checked"
exit $((failures > 0))
