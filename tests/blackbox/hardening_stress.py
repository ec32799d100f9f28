#!/usr/bin/env python3
"""Stress runs of the built server: kill -9 at random points of a run of
many requests followed by a sound run, and two servers started together on
one home, with and without a log file. Counts answers per request and
checks that none is lost, none doubled (but the one in flight at a kill)
and no reply is visible half-written. Prints the figures; exit code 1 on
any violation.

    hardening_stress.py BUILD_DIR [--rounds N] [--requests N] [--seed N]
"""
import argparse
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import home_kit


def request(subject):
    return home_kit.request("Ivan Petrov", 99, subject, "01 Dec 26  09:00:00 ")


def make_home(root, requests, create_log):
    home_kit.make_directories(root)
    files = {
        "kvmsg.tpl": "Hello @name, here is @file.\r\n",
        "kvwrong.tpl": "Sorry @name: @reas\r\n",
        "kvhelp.tpl": "Help\r\n", "kvlist.tpl": "@kvlist\r\n",
        "kvtopic.tpl": "@topic\r\n", "kvqueue.tpl": "Queued\r\n",
        "faqlist.txt": "none\r\n", "files/files.bbs": "",
    }
    home_kit.write_texts(root, files)
    cfg = [
        "Address=1:234/56", "KvName=Files", "KvAddr=1:234/56", "Origin=Stress",
        "KvMsg=kvmsg.tpl", "KvWrong=kvwrong.tpl", "KvHelp=kvhelp.tpl",
        "KvList=kvlist.tpl", "KvTopic=kvtopic.tpl", "KvQueueMsg=kvqueue.tpl",
        "FaqList=faqlist.txt", "KvIndex=files.bbs", "ReplyWrong=yes",
        "MaxFileSize=100", "CreateLog=" + ("yes" if create_log else "no"),
        "MaxLogSize=100000000", "LogLevel=3",
    ] + home_kit.directory_settings(root)
    home_kit.write_config(root, cfg)
    for i in range(1, requests + 1):
        with open(os.path.join(root, "files", "f%04d.txt" % i), "wb") as f:
            f.write(b"file %d\r\n" % i)
        with open(os.path.join(root, "in", "%04d.msg" % i), "wb") as f:
            f.write(request("f%04d.txt" % i))


def start(build, root):
    env = {k: v for k, v in os.environ.items() if not k.startswith("KELVOR_")}
    env["KELVOR_HOME"] = root
    return subprocess.Popen([os.path.join(build, "kelvor")], cwd=root, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def answers(root):
    """Attached file name -> count, and the names of broken replies."""
    counts, broken = {}, []
    out = os.path.join(root, "out")
    for name in os.listdir(out):
        if not name.endswith(".msg"):
            continue
        data = open(os.path.join(out, name), "rb").read()
        if len(data) < 190 or data[-1:] != b"\0":
            broken.append(name)
            continue
        attribute = struct.unpack_from("<H", data, 186)[0]
        if attribute & 16:
            subject = data[72:144].split(b"\0")[0].decode("cp866")
            base = os.path.basename(subject)
            counts[base] = counts.get(base, 0) + 1
    return counts, broken


def check(root, requests, allowed_doubles, what):
    counts, broken = answers(root)
    lost = [("f%04d.txt" % i) for i in range(1, requests + 1)
            if counts.get("f%04d.txt" % i, 0) == 0]
    doubled = [k for k, v in counts.items() if v > 1]
    problems = []
    if lost:
        problems.append("%s: lost %s" % (what, lost))
    if len(doubled) > allowed_doubles or any(counts[k] > 2 for k in doubled):
        problems.append("%s: doubled %s" % (what, doubled))
    if broken:
        problems.append("%s: broken replies %s" % (what, broken))
    return problems, len(lost), len(doubled)


def sound_duration(build, requests):
    root = tempfile.mkdtemp(prefix="kelvor-stress-")
    try:
        make_home(root, requests, True)
        t = time.monotonic()
        start(build, root).wait()
        return time.monotonic() - t
    finally:
        shutil.rmtree(root)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--rounds", type=int, default=50)
    p.add_argument("--requests", type=int, default=200)
    p.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    rng = random.Random(a.seed)
    full = sound_duration(a.build, a.requests)
    problems = []
    kills = lost = doubled = 0
    concurrent = locked = 0
    for r in range(a.rounds):
        for create_log in (True, False):
            root = tempfile.mkdtemp(prefix="kelvor-stress-")
            try:
                make_home(root, a.requests, create_log)
                proc = start(a.build, root)
                time.sleep(rng.uniform(0, full))
                proc.send_signal(signal.SIGKILL)
                proc.wait()
                kills += proc.returncode == -signal.SIGKILL
                start(a.build, root).wait()
                found, n_lost, n_doubled = check(root, a.requests, 1,
                                                 "kill round %d log %s" % (r, create_log))
                problems += found
                lost += n_lost
                doubled += n_doubled
            finally:
                shutil.rmtree(root)

            root = tempfile.mkdtemp(prefix="kelvor-stress-")
            try:
                make_home(root, a.requests, create_log)
                first, second = start(a.build, root), start(a.build, root)
                codes = (first.wait(), second.wait())
                concurrent += 1
                locked += codes.count(0)
                found, n_lost, n_doubled = check(root, a.requests, 0,
                                                 "pair round %d log %s" % (r, create_log))
                problems += found
                lost += n_lost
                doubled += n_doubled
            finally:
                shutil.rmtree(root)
    print("requests per run: %d, sound run: %.3f s" % (a.requests, full))
    print("kill -9 runs: %d (killed before the end: %d)" % (2 * a.rounds, kills))
    print("concurrent pairs: %d (one of the pair found the home locked: %d)"
          % (concurrent, locked))
    print("answers lost: %d, doubled: %d" % (lost, doubled))
    for line in problems:
        print("PROBLEM:", line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
