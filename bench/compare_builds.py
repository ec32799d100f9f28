#!/usr/bin/env python3
"""Runs two builds of the server on the same benchmark home and compares
everything they leave behind.

    compare_builds.py --work DIR --old OLD/kelvor --new NEW/kelvor [--requests 3000]
                      [--dirs 1000]

Both runs get the same copy of the request messages and the same fixed clock
(KELVOR_FAKE_TIME). Compared byte by byte: every reply in NetmailOut (its name
too; only the random serial of the MSGID line is masked), every request in
NetmailIn after the run (marks, deletions), the log, the statistics file,
kelvor.que, kelvor.usr and the temporary directory; and the exit codes and
standard output. A speed change must leave all of them as they were. The
new build runs twice: once on a fresh home, once more on a home where a run
left its area index, the headers of the messages it left as they were and
where the descriptions start in the index files (kelvor.idx, kelvor.hdr and
kelvor.dsc, which are not compared: they are aids).

--descending copies the requests into the netmail directory from the highest
number down. On tmpfs, which lists a directory newest name first, a build
that takes the messages in the directory's own order then meets them in
ascending number, as a build that sorts them does: so the two compare file
by file. (Give a --work on tmpfs whose files/, faq/, templates/ and
requests/ may be links to the benchmark home.)
"""
import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_bench as rb  # noqa: E402

MSGID = re.compile(rb"(\x01MSGID: [^ \r]* )[0-9a-f]{8}\r")
# The environment report gives the memory free at the moment.
FREE_MEMORY = re.compile(rb"((?i:free memory) : )\d+")


def snapshot(home):
    """Every file under `home` except the configuration and templates, masked."""
    files = {}
    for root, _, names in os.walk(home):
        for n in names:
            path = os.path.join(root, n)
            rel = os.path.relpath(path, home)
            if rel in ("kelvor.idx", "kelvor.hdr", "kelvor.dsc", "answered-in-place"):
                continue
            with open(path, "rb") as f:
                data = f.read()
            if rel.startswith(os.path.join("netmail", "out")):
                data = MSGID.sub(rb"\1????????\r", data)
            data = FREE_MEMORY.sub(rb"\1?", data)
            files[rel] = data
    return files


def run(work, kelvor, name, dirs, names, after_a_run=False, stored=None, tree="FILES"):
    """Exit code, standard output and the files left by a run on a fresh home
    (a second run when `after_a_run`)."""
    home = rb.make_server_home(work, name, dirs, tree)
    for _ in range(2 if after_a_run else 1):
        rb.reset_server_home(home, os.path.join(work, "requests"), names, stored,
                             keep_answered=stored is not None)
        r = subprocess.run([os.path.abspath(kelvor)], env=rb.kelvor_env(work, home, True),
                           cwd=home, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return r.returncode, FREE_MEMORY.sub(rb"\1?", r.stdout), snapshot(home)


def differences(old, new):
    problems = []
    if old[0] != new[0]:
        problems.append("exit code %d, now %d" % (old[0], new[0]))
    if old[1] != new[1]:
        problems.append("standard output differs")
    for rel in sorted(set(old[2]) | set(new[2])):
        if old[2].get(rel) != new[2].get(rel):
            problems.append("%s differs" % rel if rel in old[2] and rel in new[2] else
                            "%s only in the %s run" % (rel, "old" if rel in old[2] else "new"))
    return problems


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--work", required=True)
    p.add_argument("--old", required=True)
    p.add_argument("--new", required=True)
    p.add_argument("--requests", type=int, default=3000)
    p.add_argument("--dirs", type=int, default=1000)
    p.add_argument("--answered", action="store_true",
                   help="the netmail directory of the benchmark's answered case instead: "
                        "20,000 requests answered before and 100 new ones")
    p.add_argument("--million", action="store_true",
                   help="against the directories of 1000 files each (files1m/)")
    p.add_argument("--descending", action="store_true",
                   help="copy the requests from the highest number down (see above)")
    a = p.parse_args()
    work = os.path.abspath(a.work)
    requests = rb.toss_requests(work)
    names = rb.message_names(requests)[:a.requests]
    if a.descending:
        names.reverse()
    stored = rb.stored_requests(work, requests, rb.ANSWERED) if a.answered else None
    tree = "FILES1M" if a.million else "FILES"
    if stored:
        names = rb.message_names(stored)
    # The same home for both: its path shows in the log.
    old = run(work, a.old, "home-compare", a.dirs, names, stored=stored, tree=tree)
    replies = sum(1 for rel in old[2] if rel.startswith(os.path.join("netmail", "out")))
    failed = 0
    for label, after_a_run in (("new build", False), ("new build after a run", True)):
        new = run(work, a.new, "home-compare", a.dirs, names, after_a_run, stored, tree)
        problems = differences(old, new)
        print("%s: %d requests, %d directories: %d files compared (%d replies), %s"
              % (label, len(names), a.dirs, len(old[2]), replies,
                 "all the same" if not problems else "%d DIFFERENCES" % len(problems)))
        for line in problems[:30]:
            print("  " + line)
        failed += 1 if problems else 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
