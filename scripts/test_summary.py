#!/usr/bin/env python3
"""Summarises a ctest run from its JUnit file: one short line per group of
tests (a GoogleTest suite, or a test of its own), then every test that did
not pass, in full: its name, status and output.

    test_summary.py RESULTS.xml

Exit code 0 when every test passed, 1 otherwise."""
import sys
import xml.etree.ElementTree as ET
from collections import OrderedDict


def group_of(name):
    # "Suite.Case" and "Prefix/Suite.Case/0" belong to their suite.
    return name.split(".", 1)[0] if "." in name else name


def skipped_on_purpose(case):
    # A test that says it cannot run here (GTEST_SKIP, ctest's SKIP_ rules);
    # one that did not run for another reason (no executable) failed.
    skipped = case.find("skipped")
    return (case.get("status") == "notrun" and skipped is not None
            and skipped.get("message", "").startswith("SKIP_"))


def main(path):
    cases = ET.parse(path).getroot().iter("testcase")
    groups = OrderedDict()
    failed = []
    for case in cases:
        name = case.get("name", "?")
        status = case.get("status", "run")
        entry = groups.setdefault(group_of(name), {"passed": 0, "failed": 0, "skipped": 0, "time": 0.0})
        entry["time"] += float(case.get("time", "0") or 0)
        if skipped_on_purpose(case):
            entry["skipped"] += 1
        elif status != "run" or case.find("failure") is not None:
            entry["failed"] += 1
            failed.append(case)
        else:
            entry["passed"] += 1
    width = max((len(g) for g in groups), default=0)
    for group, entry in groups.items():
        state = "FAIL" if entry["failed"] else "ok  "
        counts = (f"{entry['passed']} passed"
                  + (f", {entry['skipped']} skipped" if entry["skipped"] else "")
                  + (f", {entry['failed']} failed" if entry["failed"] else ""))
        print(f"{state} {group.ljust(width)}  {counts}  {entry['time']:.1f} s")
    for case in failed:
        failure = case.find("failure")
        reason = failure.get("message", "") if failure is not None else case.get("status", "")
        print()
        print(f"=== FAILED {case.get('name')} ({reason})")
        out = case.find("system-out")
        if out is not None and out.text:
            print(out.text.rstrip())
    total = sum(e["passed"] + e["failed"] + e["skipped"] for e in groups.values())
    skipped = sum(e["skipped"] for e in groups.values())
    print()
    print(f"{total - len(failed) - skipped} of {total} tests passed"
          + (f", {skipped} skipped" if skipped else "") + (f", {len(failed)} failed" if failed else ""))
    return 1 if failed or total == 0 else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
