#!/usr/bin/env python3
"""Crash-point and fault sweeps of the built server.

A small home of ten requests (files, a topic cut into three parts, %help,
%stat, %ver, a refusal, a requester asking twice under AnswerOneTime, a file
that takes the day over MaxDaySize and requests that then get queue notices)
is answered undisturbed: that is the reference. Then, for every system
call of such a run that writes, links, renames, truncates, deletes, makes or
removes a directory or syncs, and for every 10th of the other calls, the run
is started under strace with that call replaced by a kill (SIGKILL), or by a
failure (ENOSPC, EIO), followed by sound runs. After them the home
must be exactly the reference: every request answered once (each reply once,
every part of the topic and every queue notice), the same kelvor.que,
kelvor.usr and statistics file, the same marks on the requests. Right after
the disturbed run no reply in the output directory may be broken, and every
request marked so far must have all of its replies published. A failed run
must end with exit code 5. (Both homes are compared once further sound runs
change nothing: a request left waiting is looked at again by every run.)

Prints the counts: points tried, lost, doubled, broken, premature marks,
wrong books, wrong exit codes. Exit code 1 when any is not zero.

    crash_sweep.py BUILD_DIR [--faults kill,enospc,eio,order] [--every 10]
                   [--kill-processed]

With --faults order the home is answered once under strace instead: every
request marked or deleted must come after the renames of all of its replies
and after a sync (syncfs, fsync) that follows its commit's block in
kelvor.jnl, and a sync must follow it before kelvor.jnl is emptied; no
commit may sync more than twice.
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

import home_kit

# Calls that change what is on the disk (every occurrence is tried).
WRITING = {
    "write", "pwrite64", "writev", "pwritev", "ftruncate", "truncate", "rename",
    "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat", "mkdir",
    "mkdirat", "rmdir", "fsync", "fdatasync", "syncfs", "sync_file_range",
}
# Calls a full or failing disk makes fail.
FAILING = {
    "enospc": {"write", "pwrite64", "writev", "ftruncate", "mkdir", "mkdirat",
               "renameat2", "rename", "linkat", "openat"},
    "eio": {"write", "pwrite64", "writev", "ftruncate", "fsync", "fdatasync", "syncfs",
            "renameat2", "rename", "unlink", "unlinkat", "read", "pread64"},
}

FAKE_TIME = "2026-12-13 10:00:00"


def request(sender, node, subject):
    return home_kit.request(sender, node, subject, "13 Dec 26  09:00:00 ")


# (sender, node, subject) in message number order.
REQUESTS = [
    ("Anna", 11, "f1.txt"),
    ("Boris", 12, "guide"),
    ("Clara", 13, "%help"),
    ("Denis", 14, "nothere.zip"),
    ("Elena", 15, "%stat"),
    ("Fedor", 16, "f2.txt"),
    ("Fedor", 16, "f3.txt"),  # asks twice: AnswerOneTime leaves this one
    ("Galina", 17, "big.bin"),  # takes the day over MaxDaySize
    ("Igor", 18, "f4.txt"),  # queue notice
    ("Kira", 19, "%ver"),  # queue notice
]


def make_home(root, kill_processed):
    home_kit.make_directories(root)
    texts = {
        "kvmsg.tpl": "Hello @name, here is @file: @desc\r\n",
        "kvwrong.tpl": "Sorry @name: @reas\r\n",
        "kvhelp.tpl": "Help for @name\r\n",
        "kvlist.tpl": "@kvlist\r\n",
        "kvtopic.tpl": "@file @part\r\n@topic\r\n",
        "kvqueue.tpl": "@name, your request @file waits for tomorrow.\r\n",
        "faqlist.txt": "guide\r\n",
        "files/files.bbs": "f1.txt       First file\r\nbig.bin      Big one\r\n",
        "topics/guide": "".join("Line %04d of the guide, long enough to count.\r\n" % i
                                for i in range(60)),
        "files/big.bin": "B" * 20000,
    }
    for i in range(1, 5):
        texts["files/f%d.txt" % i] = "file %d\r\n" % i
    home_kit.write_texts(root, texts)
    cfg = [
        "Address=1:234/56", "KvName=Files", "KvAddr=1:234/56", "Origin=Sweep",
        "Tearline=Sweep", "KvMsg=kvmsg.tpl", "KvWrong=kvwrong.tpl", "KvHelp=kvhelp.tpl",
        "KvList=kvlist.tpl", "KvTopic=kvtopic.tpl", "KvQueueMsg=kvqueue.tpl",
        "FaqList=faqlist.txt", "KvIndex=files.bbs", "ReplyWrong=yes", "MaxFileSize=100",
        "MaxTopicSize=1000", "UseQueue=yes", "MaxDaySize=20", "AnswerQueue=yes",
        "AnswerOneTime=yes", "GenerateStat=yes", "StatFile=kelvor.sta",
        "KillProcessed=" + ("yes" if kill_processed else "no"),
        "MaxLogSize=100000000", "LogLevel=3",
    ] + home_kit.directory_settings(root)
    home_kit.write_config(root, cfg)
    for i, (sender, node, subject) in enumerate(REQUESTS, 1):
        with open(os.path.join(root, "in", "%d.msg" % i), "wb") as f:
            f.write(request(sender, node, subject))


def environment(root):
    env = {k: v for k, v in os.environ.items() if not k.startswith("KELVOR_")}
    env.update(KELVOR_HOME=root, KELVOR_FAKE_TIME=FAKE_TIME, KELVOR_COMMIT_EVERY="3")
    # The leak checker of a sanitized build refuses to run under strace.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return env


def run(build, root, strace_args=None, trace_file=None):
    command = [os.path.join(build, "kelvor")]
    if strace_args is not None:
        command = ["strace", "-f", "-qq", "-o", trace_file or os.devnull] + strace_args + command
    done = subprocess.run(command, cwd=root, env=environment(root), stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return done.returncode


def replies(root):
    """Reply messages of the output directory: {to-name: sorted bodies}, and
    the names of broken ones."""
    return home_kit.replies(os.path.join(root, "out"))


def requests_state(root):
    """The request files as they stand: {name: bytes or None when deleted}."""
    state = {}
    for i in range(1, len(REQUESTS) + 1):
        path = os.path.join(root, "in", "%d.msg" % i)
        state[i] = open(path, "rb").read() if os.path.exists(path) else None
    return state


def books(root):
    result = {}
    for name in ("kelvor.que", "kelvor.usr", "kelvor.sta"):
        path = os.path.join(root, name)
        result[name] = open(path, "rb").read() if os.path.exists(path) else None
    return result


def marked(original, now):
    """Whether a request file has been marked (Received bit, queue mark) or deleted."""
    return now is None or now != original


def state(root):
    return replies(root)[0], books(root), requests_state(root)


def settle(build, root):
    """Sound runs until a run changes nothing. A request left waiting (the
    second one of a requester under AnswerOneTime) is looked at again by
    every run, which may then put it on the queue: the state to compare is
    the one that later runs keep."""
    for _ in range(5):
        before = state(root)
        run(build, root)
        if state(root) == before:
            return
    raise SystemExit("the home never settles")


def syscall_trace(build, root):
    """The calls of a sound run: (name, line) in order, with the files of
    descriptors named, and where the first call that touches the home stands
    (the loading of the program is not the server's)."""
    trace = os.path.join(os.path.dirname(root), "trace")
    code = run(build, root, ["-y"], trace)
    if code not in (0, 1):
        raise SystemExit("the reference run under strace ended with %d" % code)
    calls = []
    pattern = re.compile(r"^\d+\s+([a-z0-9_]+)\(")
    with open(trace) as f:
        for line in f:
            m = pattern.match(line)
            if m:
                calls.append((m.group(1), line))
    # strace -y names the current directory (the home) on every AT_FDCWD.
    return calls, next(i for i, (_, line) in enumerate(calls)
                       if root in re.sub(r"AT_FDCWD<[^>]*>", "AT_FDCWD", line))


def points(calls, start, every, fault):
    """(call, occurrence) pairs to try: for a kill every occurrence of the
    writing calls and every `every`-th other call; for a failure every call
    a full or failing disk makes fail (openat only where it creates). A
    sanitized build's runtime writes to a pipe of its own to probe memory
    and reads /proc; those calls are not the server's and no disk fails
    them."""
    seen = collections.Counter()
    chosen = []
    rest = 0
    for i, (name, line) in enumerate(calls):
        seen[name] += 1
        if i < start:
            continue
        if fault != "kill":
            if name in FAILING[fault] and (name != "openat" or "O_CREAT" in line) \
                    and "<pipe:[" not in line and "</proc/" not in line:
                chosen.append((name, seen[name]))
        elif name in WRITING:
            chosen.append((name, seen[name]))
        else:
            rest += 1
            if rest % every == 0:
                chosen.append((name, seen[name]))
    return chosen


def order_violations(build, root):
    """Runs the home once under strace and checks the order of its calls.
    A commit writes its block into kelvor.jnl, syncs, publishes, writes the
    books and marks, syncs again and empties kelvor.jnl: every request
    marked or deleted comes after all of its replies' renames and after a
    sync that follows its commit's block (so the block finishes the renames
    whatever a power cut keeps), and a sync follows it before kelvor.jnl is
    emptied (so a mark lost by a power cut is never forgotten). Returns the
    number of marks checked, the violations and the most syncs a commit
    made."""
    trace = os.path.join(os.path.dirname(root), "order")
    run(build, root, ["-y", "-e", "trace=renameat2,rename,syncfs,fsync,fdatasync,pwrite64,write,"
                      "unlink,unlinkat,ftruncate"], trace)
    published = {}  # reply name -> index of its rename
    syncs = []
    blocks = []  # indexes of the journal's blocks written
    emptied = []  # indexes of kelvor.jnl cut to nothing
    marks = []  # (request number, index)
    inbox = os.path.join(root, "in") + "/"
    journal = re.escape(os.path.join(root, "kelvor.jnl"))
    rename = re.compile(r'rename(?:at2)?\(.*"([^"]+)",.*"%s/([^"/]+\.msg)"' % re.escape(
        os.path.join(root, "out")))
    mark = re.compile(r'pwrite64\(\d+<%s(\d+)\.msg>' % re.escape(inbox))
    delete = re.compile(r'unlink(?:at)?\(.*"%s(\d+)\.msg"' % re.escape(inbox))
    block = re.compile(r'(?:pwrite64|write)\(\d+<%s>, "KELVOR JOURNAL' % journal)
    empty = re.compile(r'ftruncate\(\d+<%s>, 0\)' % journal)
    with open(trace) as f:
        for index, line in enumerate(f):
            if " = -1 " in line:
                continue
            m = rename.search(line)
            if m:
                published[m.group(2)] = index
            elif re.search(r"\b(syncfs|fsync|fdatasync)\(", line):
                syncs.append(index)
            elif block.search(line):
                blocks.append(index)
            elif empty.search(line):
                emptied.append(index)
            else:
                m = mark.search(line) or delete.search(line)
                if m:
                    marks.append((int(m.group(1)), index))
    replies_of = collections.defaultdict(list)
    for name in os.listdir(os.path.join(root, "out")):
        path = os.path.join(root, "out", name)
        if name.endswith(".msg"):
            with open(path, "rb") as f:
                to = f.read(72)[36:72].split(b"\0")[0].decode("cp866")
            replies_of[to].append(name)
    violations = []
    for number, index in marks:
        sender = REQUESTS[number - 1][0]
        renamed = [published.get(name) for name in replies_of[sender]]
        if None in renamed or max(renamed, default=-1) > index:
            violations.append("request %d marked before a reply of it was renamed" % number)
            continue
        own = max((b for b in blocks if b < index), default=None)
        if own is None or not any(own < s < index for s in syncs):
            violations.append("request %d marked before its commit's block was synced" % number)
        forgotten = min((e for e in emptied if e > index), default=None)
        if forgotten is None or not any(index < s < forgotten for s in syncs):
            violations.append("request %d marked, kelvor.jnl emptied without a sync after the mark"
                              % number)
    per_commit = []
    for b in blocks:
        end = min((e for e in emptied if e > b), default=float("inf"))
        per_commit.append(len([s for s in syncs if b < s < end]))
    return len(marks), violations, max(per_commit, default=0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--faults", default="kill,enospc,eio",
                        help="any of kill, enospc, eio; or order: the order of calls only")
    parser.add_argument("--every", type=int, default=10)
    parser.add_argument("--kill-processed", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="kelvor-sweep-")
    failures = 0
    try:
        def fresh():
            # Every run gets the same place: replies name the files they
            # attach by full paths.
            root = os.path.join(work, "home")
            shutil.rmtree(root, ignore_errors=True)
            make_home(root, args.kill_processed)
            return root

        original = requests_state(fresh())
        reference_root = fresh()
        if run(build, reference_root) != 1:
            raise SystemExit("the undisturbed run did not end with exit code 1")
        settle(build, reference_root)
        reference = replies(reference_root)[0]
        reference_books = books(reference_root)
        reference_requests = requests_state(reference_root)
        if sum(len(v) for v in reference.values()) < 10 or "Igor" not in reference:
            raise SystemExit("the reference home does not answer as planned: %r" %
                             sorted(reference))

        calls, start = syscall_trace(build, fresh())

        for fault in args.faults.split(","):
            if fault == "order":
                checked, violations, most_syncs = order_violations(build, fresh())
                for v in violations:
                    print(v)
                print("order: marks %d, out of order %d, most syncs in a commit %d" %
                      (checked, len(violations), most_syncs), flush=True)
                failures += len(violations) + (0 if checked >= 8 else 1)
                failures += 0 if 0 < most_syncs <= 2 else 1
                continue
            tried = points(calls, start, args.every, fault)
            inject = "signal=SIGKILL" if fault == "kill" else "error=" + fault.upper()
            counts = collections.Counter()
            for call, n in tried:
                root = fresh()
                code = run(build, root, ["-e", "inject=%s:%s:when=%d" % (call, inject, n)])
                counts["points"] += 1
                where = "%s %s #%d" % (fault, call, n)
                after, broken = replies(root)
                if broken:
                    counts["broken"] += 1
                    print("broken replies after %s: %s" % (where, broken))
                # Every request marked so far has all of its replies published.
                now = requests_state(root)
                for i, (sender, _, _) in enumerate(REQUESTS, 1):
                    if marked(original[i], now[i]) and marked(original[i], reference_requests[i]):
                        if sorted(after.get(sender, [])) != reference.get(sender, []):
                            counts["premature marks"] += 1
                            print("request %d marked before its replies at %s" % (i, where))
                if fault != "kill" and code not in (5,) and (code, after) != (1, reference):
                    counts["wrong exit codes"] += 1
                    print("exit code %d after %s" % (code, where))
                settle(build, root)
                final, broken = replies(root)
                home_kit.count_answers(reference, final, counts, where)
                if broken:
                    counts["broken"] += 1
                if books(root) != reference_books or requests_state(root) != reference_requests:
                    counts["wrong books"] += 1
                    print("books or requests differ after %s" % where)
                    if os.environ.get("SWEEP_DEBUG"):
                        print(books(root), reference_books)
                        for i, data in requests_state(root).items():
                            if data != reference_requests[i]:
                                print(i, data[:190] if data else data, reference_requests[i][:190] if reference_requests[i] else None)
            line = "%s: points %d, lost %d, doubled %d, broken %d, premature marks %d, " \
                   "wrong books %d" % (fault, counts["points"], counts["lost"], counts["doubled"],
                                       counts["broken"], counts["premature marks"],
                                       counts["wrong books"])
            if fault != "kill":
                line += ", wrong exit codes %d" % counts["wrong exit codes"]
            print(line, flush=True)
            failures += sum(v for k, v in counts.items() if k != "points")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
