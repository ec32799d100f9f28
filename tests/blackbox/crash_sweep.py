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
wrong books, strays (points after which a netmail directory held a file
that is not a request or a reply), wrong exit codes. Exit code 1 when any is not zero.

    crash_sweep.py BUILD_DIR [--faults kill,enospc,eio,order] [--every 10]
                   [--kill-processed] [--layout NAME] [--srif]

With --srif the run disturbed is a mailer's request run (kelvor --srif) of
two files and a FILES list for a caller of the net, with a status report by
netmail. Its answer is one commit: after a kill the mailer's next session
(one more sound run, which finishes or drops what the killed one left) must
leave the home, its books and the response list exactly as one or two sound
runs do, never between. A failing disk may cost the answer a part (a FILES
list that could not be made is not offered), so there only the exit code
(0, 3 or 5), broken replies and stray files are checked. (order does not
apply to it.)

--layout names the place of the home and the forms of its directories in
kelvor.cfg (home_kit.LAYOUTS; under_root by default). In every layout the
netmail directories must hold nothing but the requests, the replies and the
staging directory after every run.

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
import time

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


def make_home(layout, base, kill_processed):
    home = home_kit.layout_home(layout, base)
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
    home.write_texts(texts)
    cfg = [
        "Address=1:234/56", "KvName=Files", "KvAddr=1:234/56", "Origin=Sweep",
        "Tearline=Sweep", "KvMsg=kvmsg.tpl", "KvWrong=kvwrong.tpl", "KvHelp=kvhelp.tpl",
        "KvList=kvlist.tpl", "KvTopic=kvtopic.tpl", "KvQueueMsg=kvqueue.tpl",
        "FaqList=faqlist.txt", "KvIndex=files.bbs", "ReplyWrong=yes", "MaxFileSize=100",
        "MaxTopicSize=1000", "UseQueue=yes", "MaxDaySize=20", "AnswerQueue=yes",
        "AnswerOneTime=yes", "GenerateStat=yes", "StatFile=kelvor.sta",
        "KillProcessed=" + ("yes" if kill_processed else "no"),
        "MaxLogSize=100000000", "LogLevel=3",
    ]
    home.write_config(cfg)
    for i, (sender, node, subject) in enumerate(REQUESTS, 1):
        home.write_bytes("in/%d.msg" % i, request(sender, node, subject))
    # The request run's status report goes to the caller by netmail.
    home.write_texts({"freq.cfg": "Report yes\r\nReportTemplate kvfreq.tpl\r\n",
                      "kvfreq.tpl": "@reqs@sent\r\n"})
    os.makedirs(home.path("mailer"))
    home.write_bytes("mailer/1.req", b"f1.txt\r\nf2.txt\r\nFILES\r\n")
    home.write_bytes("mailer/1.srf", (
        "Sysop Mailer Caller\nAKA 1:234/100\nRequestList %s\nResponseList %s\n"
        "RemoteStatus PROTECTED\n" % (home.path("mailer/1.req"), home.path("mailer/1.rsp"))
    ).encode())
    return home


REQUEST_NAMES = {"%d.msg" % i for i in range(1, len(REQUESTS) + 1)}


def environment(home):
    env = home.environment({"KELVOR_FAKE_TIME": FAKE_TIME, "KELVOR_COMMIT_EVERY": "3"})
    # The leak checker of a sanitized build refuses to run under strace.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return env


def run(build, home, strace_args=None, trace_file=None, srif=False):
    command = [os.path.join(build, "kelvor")]
    if srif:
        command += ["--srif", home.path("mailer/1.srf")]
    if strace_args is not None:
        command = ["strace", "-f", "-qq", "-o", trace_file or os.devnull] + strace_args + command
    done = subprocess.run(command, cwd=home.home, env=environment(home),
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=120)
    return done.returncode


def replies(home):
    """Reply messages of the output directory: {to-name: sorted bodies}, and
    the names of broken ones."""
    return home_kit.replies(home.netmail_out)


def requests_state(home):
    """The request files as they stand: {name: bytes or None when deleted}."""
    state = {}
    for i in range(1, len(REQUESTS) + 1):
        path = home.path("in/%d.msg" % i)
        state[i] = open(path, "rb").read() if os.path.exists(path) else None
    return state


def books(home):
    result = {}
    for name in ("kelvor.que", "kelvor.usr", "kelvor.sta"):
        path = home.path(name)
        result[name] = open(path, "rb").read() if os.path.exists(path) else None
    return result


def marked(original, now):
    """Whether a request file has been marked (Received bit, queue mark) or deleted."""
    return now is None or now != original


def state(home):
    return replies(home)[0], books(home), requests_state(home)


def srif_state(home):
    """What a mailer's request run changes: replies, books, response list."""
    rsp = home.path("mailer/1.rsp")
    return (replies(home)[0], books(home),
            open(rsp, "rb").read() if os.path.exists(rsp) else None)


def srif_sweep(build, work, fresh, faults, every):
    """The sweep of a mailer's request run; returns the number of faults."""
    sound = [srif_state(fresh())]
    home = fresh()
    for _ in range(2):
        if run(build, home, srif=True) != 0:
            raise SystemExit("the undisturbed request run did not end with exit code 0")
        sound.append(srif_state(home))
    if sound[0] == sound[1] or sound[1] == sound[2] or home.strays(REQUEST_NAMES):
        raise SystemExit("the request runs do not answer as planned")
    calls, start = syscall_trace(build, fresh(), os.path.join(work, "trace"), srif=True)
    failures = 0
    for fault in faults:
        if fault == "order":
            continue
        inject = "signal=SIGKILL" if fault == "kill" else "error=" + fault.upper()
        counts = collections.Counter()
        for call, n in points(calls, start, every, fault):
            home = fresh()
            code = run(build, home, ["-e", "inject=%s:%s:when=%d" % (call, inject, n)],
                       srif=True)
            counts["points"] += 1
            where = "request run, %s %s #%d" % (fault, call, n)
            strays = home.strays(REQUEST_NAMES)
            if replies(home)[1]:
                counts["broken"] += 1
                print("broken replies after %s" % where)
            if fault != "kill" and code not in (0, 3, 5):
                counts["wrong exit codes"] += 1
                print("exit code %d after %s" % (code, where))
            # The mailer's next session.
            run(build, home, srif=True)
            if fault == "kill" and srif_state(home) not in sound[1:]:
                counts["wrong books"] += 1
                print("books, replies or response list differ after %s" % where)
            strays += home.strays(REQUEST_NAMES)
            if strays:
                counts["strays"] += 1
                print("stray files after %s: %s" % (where, sorted(set(strays))))
        print("request run %s: points %d, broken %d, wrong books %d, strays %d, "
              "wrong exit codes %d" % (fault, counts["points"], counts["broken"],
                                       counts["wrong books"], counts["strays"],
                                       counts["wrong exit codes"]), flush=True)
        failures += sum(v for k, v in counts.items() if k != "points")
    return failures


def settle(build, home):
    """Sound runs until a run changes nothing. A request left waiting (the
    second one of a requester under AnswerOneTime) is looked at again by
    every run, which may then put it on the queue: the state to compare is
    the one that later runs keep."""
    for _ in range(5):
        before = state(home)
        run(build, home)
        if state(home) == before:
            return
    raise SystemExit("the home never settles")


def syscall_trace(build, home, trace, srif=False):
    """The calls of a sound run: (name, line) in order, with the files of
    descriptors named, and where the first call that touches the home stands
    (the loading of the program is not the server's)."""
    code = run(build, home, ["-y"], trace, srif=srif)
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
    # The home in either form: as given and through no symbolic link.
    forms = {home.home, os.path.realpath(home.home)}
    return calls, next(i for i, (_, line) in enumerate(calls)
                       if any(f in re.sub(r"AT_FDCWD<[^>]*>", "AT_FDCWD", line) for f in forms))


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


def either(paths):
    """A pattern for any of `paths`."""
    return "(?:%s)" % "|".join(re.escape(p) for p in paths)


def order_violations(build, home, trace):
    """Runs the home once under strace and checks the order of its calls.
    A commit writes its block into kelvor.jnl, syncs, publishes, writes the
    books and marks, syncs again and empties kelvor.jnl: every request
    marked or deleted comes after all of its replies' renames and after a
    sync that follows its commit's block (so the block finishes the renames
    whatever a power cut keeps), and a sync follows it before kelvor.jnl is
    emptied (so a mark lost by a power cut is never forgotten). Returns the
    number of marks checked, the violations and the most syncs a commit
    made."""
    run(build, home, ["-y", "-e", "trace=renameat2,rename,syncfs,fsync,fdatasync,pwrite64,write,"
                      "unlink,unlinkat,ftruncate"], trace)
    published = {}  # reply name -> index of its rename
    syncs = []
    blocks = []  # indexes of the journal's blocks written
    emptied = []  # indexes of kelvor.jnl cut to nothing
    marks = []  # (request number, index)
    inbox = either(home.real_paths("in"))
    journal = either(home.real_paths("kelvor.jnl"))
    rename = re.compile(r'rename(?:at2)?\(.*"([^"]+)",.*"%s/([^"/]+\.msg)"' %
                        either(home.real_paths("out")))
    mark = re.compile(r'pwrite64\(\d+<%s/(\d+)\.msg>' % inbox)
    delete = re.compile(r'unlink(?:at)?\(.*"%s/(\d+)\.msg"' % inbox)
    block = re.compile(r'(?:pwrite64|write)\(\d+<%s>, "KELVOR JOURNAL' % journal, re.IGNORECASE)
    empty = re.compile(r'ftruncate\(\d+<%s>, 0\)' % journal, re.IGNORECASE)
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
    for name in os.listdir(home.netmail_out):
        path = os.path.join(home.netmail_out, name)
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
    parser.add_argument("--layout", default="under_root", choices=home_kit.LAYOUTS)
    parser.add_argument("--srif", action="store_true")
    parser.add_argument("--aged", type=float, default=0,
                        help="seconds to wait after making each home")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="kelvor-sweep-")
    failures = 0
    try:
        def fresh():
            # Every run gets the same place: replies name the files they
            # attach by full paths.
            base = os.path.join(work, "base")
            shutil.rmtree(base, ignore_errors=True)
            home = make_home(args.layout, base, args.kill_processed)
            if args.aged:
                # The files older than the seconds after which the server
                # trusts what it kept of them (kelvor.idx, kelvor.hdr).
                time.sleep(args.aged)
            return home

        if args.srif:
            return 1 if srif_sweep(build, work, fresh, args.faults.split(","), args.every) else 0

        original = requests_state(fresh())
        reference_root = fresh()
        if run(build, reference_root) != 1:
            raise SystemExit("the undisturbed run did not end with exit code 1")
        settle(build, reference_root)
        if reference_root.strays(REQUEST_NAMES):
            raise SystemExit("the undisturbed runs leave stray files: %r" %
                             reference_root.strays(REQUEST_NAMES))
        reference = replies(reference_root)[0]
        reference_books = books(reference_root)
        reference_requests = requests_state(reference_root)
        if sum(len(v) for v in reference.values()) < 10 or "Igor" not in reference:
            raise SystemExit("the reference home does not answer as planned: %r" %
                             sorted(reference))

        calls, start = syscall_trace(build, fresh(), os.path.join(work, "trace"))

        for fault in args.faults.split(","):
            if fault == "order":
                home = fresh()
                checked, violations, most_syncs = order_violations(
                    build, home, os.path.join(work, "order"))
                strays = home.strays(REQUEST_NAMES)
                for v in violations + ["stray file %s" % p for p in strays]:
                    print(v)
                print("order: marks %d, out of order %d, most syncs in a commit %d, strays %d" %
                      (checked, len(violations), most_syncs, len(strays)), flush=True)
                failures += len(violations) + len(strays) + (0 if checked >= 8 else 1)
                failures += 0 if 0 < most_syncs <= 2 else 1
                continue
            tried = points(calls, start, args.every, fault)
            inject = "signal=SIGKILL" if fault == "kill" else "error=" + fault.upper()
            counts = collections.Counter()
            for call, n in tried:
                home = fresh()
                code = run(build, home, ["-e", "inject=%s:%s:when=%d" % (call, inject, n)])
                counts["points"] += 1
                where = "%s %s #%d" % (fault, call, n)
                after, broken = replies(home)
                if broken:
                    counts["broken"] += 1
                    print("broken replies after %s: %s" % (where, broken))
                strays = home.strays(REQUEST_NAMES)
                # Every request marked so far has all of its replies published.
                now = requests_state(home)
                for i, (sender, _, _) in enumerate(REQUESTS, 1):
                    if marked(original[i], now[i]) and marked(original[i], reference_requests[i]):
                        if sorted(after.get(sender, [])) != reference.get(sender, []):
                            counts["premature marks"] += 1
                            print("request %d marked before its replies at %s" % (i, where))
                if fault != "kill" and code not in (5,) and (code, after) != (1, reference):
                    counts["wrong exit codes"] += 1
                    print("exit code %d after %s" % (code, where))
                settle(build, home)
                final, broken = replies(home)
                home_kit.count_answers(reference, final, counts, where)
                if broken:
                    counts["broken"] += 1
                strays += home.strays(REQUEST_NAMES)
                if strays:
                    counts["strays"] += 1
                    print("stray files after %s: %s" % (where, sorted(set(strays))))
                if books(home) != reference_books or requests_state(home) != reference_requests:
                    counts["wrong books"] += 1
                    print("books or requests differ after %s" % where)
                    if os.environ.get("SWEEP_DEBUG"):
                        print(books(home), reference_books)
                        for i, data in requests_state(home).items():
                            if data != reference_requests[i]:
                                print(i, data[:190] if data else data, reference_requests[i][:190] if reference_requests[i] else None)
            line = "%s: points %d, lost %d, doubled %d, broken %d, premature marks %d, " \
                   "wrong books %d, strays %d" % (
                       fault, counts["points"], counts["lost"], counts["doubled"],
                       counts["broken"], counts["premature marks"], counts["wrong books"],
                       counts["strays"])
            if fault != "kill":
                line += ", wrong exit codes %d" % counts["wrong exit codes"]
            print(line, flush=True)
            failures += sum(v for k, v in counts.items() if k != "points")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
