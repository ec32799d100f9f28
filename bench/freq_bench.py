#!/usr/bin/env python3
"""Measures a mailer file request run (kelvor --srif) on the benchmark home.

    freq_bench.py --work DIR --kelvor PATH [--runs 9]

DIR holds the home made by make_bench_home.py (its 1000 file directories of
100 files with files.bbs, and 100 topic directories). A request list of 10
names, one file of each of the ten "hot" directories (some in capitals), is
answered by `kelvor --srif` against 10 and against 1000 file directories
(each configuration also has the 100 topic directories), with the status
report on. Every case runs several times in a row, as binkd runs the server
for every request, so from the second run on kelvor.idx and kelvor.ndx (the
table of names that request runs look names up in) are current.

Prints wall and processor time per case and the ratio 1000 / 10 directories
(goal at most 1.2), the system calls of one run of each case, and checks
with strace that a run with kelvor.idx current lists no area directory (no
directory of the areas is opened for reading its entries). --callgrind adds
the instructions of one run of each case (steadier than times on a busy
machine).
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_bench as rb  # noqa: E402

KVFREQ = "Hello @name!\n\n@reqs\n@sent\n"


def names():
    """Ten requested names, one from each hot directory d0100 ... d1000."""
    result = []
    for k, d in enumerate(range(100, 1001, 100)):
        name = "f%04d_%02d.txt" % (d, 10 + k)
        result.append(name.upper() if k % 3 == 0 else name)
    return result


def make_freq_home(work, dirs):
    home = rb.make_server_home(work, "freq-%d" % dirs, dirs)
    with open(os.path.join(home, "kvfreq.tpl"), "wb") as f:
        f.write(rb.crlf(KVFREQ))
    mailer = os.path.join(home, "mailer")
    os.makedirs(mailer, exist_ok=True)
    with open(os.path.join(mailer, "request.req"), "wb") as f:
        f.write("".join(n + "\r\n" for n in names()).encode("ascii"))
    srif = os.path.join(mailer, "request.srf")
    with open(srif, "w") as f:
        f.write("Sysop Ivan Petrov\nAKA 2:5020/2@fidonet\nBaud 115200\nTime -1\n"
                "RequestList %s\nResponseList %s\nRemoteStatus PROTECTED\n"
                "SystemStatus LISTED\nCallerID 127.0.0.1\nSessionType OTHER\n"
                % (os.path.join(mailer, "request.req"), os.path.join(mailer, "request.rsp")))
    return home, srif


def reset(home):
    """What one request run leaves behind: the report, the books, the log."""
    for sub in ("netmail/in", "netmail/out"):
        rb.fresh_dir(os.path.join(home, sub))
    for f in ("kelvor.log", "kelvor.sta", "kelvor.que", "mailer/request.rsp"):
        if os.path.exists(os.path.join(home, f)):
            os.remove(os.path.join(home, f))


def check_answer(home):
    with open(os.path.join(home, "mailer", "request.rsp"), "rb") as f:
        lines = f.read().split(b"\r\n")[:-1]
    if len(lines) != 10 or not all(l.startswith(b"+") for l in lines):
        sys.exit("%s: the response list is not the ten files:\n%r" % (home, lines))


class Run:
    """Runs of one case: wall seconds and processor seconds of the child
    (from its resource usage, to the microsecond: a run takes a few
    hundredths of a second)."""

    def __init__(self, label, home, srif, cmd, env):
        self.label, self.home, self.srif, self.cmd, self.env = label, home, srif, cmd, env
        self.walls, self.cpus = [], []

    def run(self):
        reset(self.home)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        code = subprocess.run(self.cmd, env=self.env, cwd=self.home, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if code != 0:
            sys.exit("%s ended with exit code %d" % (self.label, code))
        self.walls.append(wall)
        self.cpus.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)


def callgrind_instructions(kelvor, work, home, srif):
    reset(home)
    out = os.path.join("/tmp", "kelvor-freq-callgrind.%d" % os.getpid())
    count = rb.callgrind_count([kelvor, "--srif", srif], out, rb.kelvor_env(work, home), home)
    if os.path.exists(out):
        os.remove(out)
    return count


def system_calls(kelvor, work, home, srif):
    reset(home)
    return rb.strace_counts([kelvor, "--srif", srif], rb.kelvor_env(work, home), home)


def area_listings(kelvor, work, home, srif):
    """Area directories a run opens to read its entries, counted by strace."""
    reset(home)
    report = os.path.join("/tmp", "kelvor-freq-strace.%d" % os.getpid())
    subprocess.run(["strace", "-f", "-e", "trace=openat", "-o", report, kelvor, "--srif", srif],
                   env=rb.kelvor_env(work, home), cwd=home, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    with open(report) as f:
        opened = [line for line in f if "O_DIRECTORY" in line and
                  re.search(r'"[^"]*/(files/d\d{4}|faq/t\d{3})/?"', line)]
    os.remove(report)
    return len(opened)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--work", required=True)
    p.add_argument("--kelvor", required=True)
    p.add_argument("--runs", type=int, default=9)
    p.add_argument("--callgrind", action="store_true",
                   help="also count the instructions of one run of each case (valgrind)")
    a = p.parse_args()
    work, kelvor = os.path.abspath(a.work), os.path.abspath(a.kelvor)
    cases = []
    for dirs in (10, 1000):
        home, srif = make_freq_home(work, dirs)
        cases.append(Run("kelvor --srif, 10 names, %d dirs" % dirs, home, srif,
                         [kelvor, "--srif", srif], rb.kelvor_env(work, home)))
    # The first run of each home lists its areas (kelvor.idx) and makes its
    # table of names (kelvor.ndx); binkd's next calls find both current.
    for c in cases:
        c.run()
        check_answer(c.home)
        c.walls, c.cpus = [], []
    load_before = os.getloadavg()
    for _ in range(a.runs):
        for c in cases:
            c.run()
    load_after = os.getloadavg()
    for c in cases:
        check_answer(c.home)

    print("machine: %s, %d cores; load average %.2f before, %.2f after"
          % (os.uname().machine, os.cpu_count(), load_before[0], load_after[0]))
    print("%-38s %9s %7s %7s %9s" % ("case (%d runs)" % a.runs, "median s", "min s", "max s",
                                     "cpu s"))
    for c in cases:
        print("%-38s %9.4f %7.4f %7.4f %9.4f" % (c.label, statistics.median(c.walls),
                                                 min(c.walls), max(c.walls),
                                                 statistics.median(c.cpus)))
    small, large = cases
    print("ratio 1000 dirs / 10 dirs: %.2f wall (median), %.2f wall (min), %.2f cpu (median)"
          "   goal at most 1.2"
          % (statistics.median(large.walls) / statistics.median(small.walls),
             min(large.walls) / min(small.walls),
             statistics.median(large.cpus) / statistics.median(small.cpus)))
    if shutil.which("strace"):
        for c in cases:
            counts = system_calls(kelvor, work, c.home, c.srif)
            print("system calls, %s: %s, all %d" % (
                c.label, ", ".join("%s %d" % (n, counts[n])
                                   for n in ("newfstatat", "openat", "getdents64", "pread64",
                                             "write", "fsync", "fdatasync", "rename")
                                   if n in counts),
                sum(v for n, v in counts.items() if n != "total")))
        for c in cases:
            print("area directories listed by a run with kelvor.idx current, %s: %d"
                  % (c.label, area_listings(kelvor, work, c.home, c.srif)))
    if a.callgrind and shutil.which("valgrind"):
        counts = [callgrind_instructions(kelvor, work, c.home, c.srif) for c in cases]
        for c, n in zip(cases, counts):
            print("callgrind instructions, %s: %s" % (c.label, "{:,}".format(n) if n else "?"))
        if all(counts):
            print("ratio of instructions 1000 dirs / 10 dirs: %.2f" % (counts[1] / counts[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
