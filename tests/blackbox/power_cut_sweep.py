#!/usr/bin/env python3
"""Power-cut sweep of the built server.

One run is recorded under strace with the data it writes (`strace -f -y -xx
-s`). From the record the states a power cut may leave on the disk are
rebuilt: everything up to the last completed sync, and of the changes after
it each in-order prefix of the changes to names and lengths (files made,
renamed, deleted, cut, directories made and removed, bytes written past a
file's end) with the bytes written inside files (the marks of requests, the
books rewritten in place) all kept or all lost, plus random choices of the
latter (a fixed seed). Each state is put back at the home's own path: files
that survive keep their identity (the request files are the very inodes
that were read; their bytes are overwritten in place), the others are made
anew. The server then runs once, and sound runs follow until a run changes
nothing. The checks: no broken reply right after that first run nor at the
end, every request answered exactly once (each reply once), the books
(kelvor.que, kelvor.usr, statistics) counted once, the marks as in the
reference, and no first run failed.

Two recorded runs: the scan of a home of requests (files, a topic cut into
parts, a refusal, %help, %stat; commits of two requests), and a mailer's
request run (`kelvor --srif`), after which a scan is the next program: its
answer (the status report, the traffic and statistics lines) must then be
there once or not at all (the mailer's session ends with the power, so a
request never answered is asked again in the next one).

Prints per run: states tried, lost, doubled, broken, wrong books, half
answers (mailer), failed runs; exit code 1 when any is not zero.

    power_cut_sweep.py BUILD_DIR [--runs scan,srif] [--layout NAME]
                       [--random 20] [--seed 1]
"""
import argparse
import collections
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

import crash_sweep
import home_kit

FAKE_TIME = "2026-12-13 10:00:00"
DATE = "13 Dec 26  09:00:00 "

# (sender, node, subject) in message number order: the first six of the
# crash sweep's (files, a topic in parts, %help, a refusal, %stat).
REQUESTS = crash_sweep.REQUESTS[:6]
MAILER_REQUESTS = "f1.txt\r\nf2.txt\r\nnothere.zip\r\n"
BOOKS = ("kelvor.que", "kelvor.usr", "kelvor.sta")
TRACED = ("openat,open,creat,close,write,pwrite64,writev,pwritev,ftruncate,truncate,rename,"
          "renameat,renameat2,link,linkat,unlink,unlinkat,mkdir,mkdirat,rmdir,symlink,"
          "symlinkat,fsync,fdatasync,syncfs,sync,sync_file_range,dup,dup2,dup3,fallocate,"
          "copy_file_range,sendfile")


def build_home(layout, base):
    """The home the sweep runs in, made in `base`: a home of `layout` (one of
    home_kit.LAYOUTS), with its root, environment and netmail directories."""
    return home_kit.layout_home(layout, base)


def fill_home(h):
    """The requests, areas, templates and kelvor.cfg of the sweep's home."""
    texts = {
        "kvmsg.tpl": "Hello @name, here is @file: @desc\r\n",
        "kvwrong.tpl": "Sorry @name: @reas\r\n",
        "kvhelp.tpl": "Help for @name\r\n",
        "kvlist.tpl": "@kvlist\r\n",
        "kvqueue.tpl": "@name, your request @file waits for tomorrow.\r\n",
        "kvtopic.tpl": "@file @part\r\n@topic\r\n",
        "kvfreq.tpl": "To @from\r\n@reqs@sent\r\n",
        "faqlist.txt": "guide\r\n",
        "files/files.bbs": "f1.txt       First file\r\n",
        "topics/guide": "".join("Line %04d of the guide, long enough to count.\r\n" % i
                                for i in range(60)),
    }
    for i in range(1, 3):
        texts["files/f%d.txt" % i] = "file %d\r\n" % i
    h.write_texts(texts)
    cfg = [
        "Address=1:234/56", "KvName=Files", "KvAddr=1:234/56", "Origin=Sweep",
        "Tearline=Sweep", "KvMsg=kvmsg.tpl", "KvWrong=kvwrong.tpl", "KvHelp=kvhelp.tpl",
        "KvList=kvlist.tpl", "KvTopic=kvtopic.tpl", "KvQueueMsg=kvqueue.tpl",
        "FaqList=faqlist.txt", "KvIndex=files.bbs", "ReplyWrong=yes",
        "MaxFileSize=100", "MaxTopicSize=1000", "GenerateStat=yes", "StatFile=kelvor.sta",
        "UseQueue=yes", "MaxDaySize=1000", "KillProcessed=no", "CreateLog=yes",
        "MaxLogSize=100000000", "LogLevel=3",
    ]
    h.write_config(cfg)
    for i, (sender, node, subject) in enumerate(REQUESTS, 1):
        with open(os.path.join(h.netmail_in, "%d.msg" % i), "wb") as f:
            f.write(home_kit.request(sender, node, subject, DATE))
    mailer = os.path.join(h.home, "mailer")
    os.makedirs(mailer)
    with open(os.path.join(mailer, "1.req"), "wb") as f:
        f.write(MAILER_REQUESTS.encode("ascii"))
    with open(os.path.join(mailer, "1.srf"), "w") as f:
        f.write("Sysop Ivan Petrov\nAKA 1:234/99@fidonet\nRequestList %s\nResponseList %s\n"
                "RemoteStatus PROTECTED\nSystemStatus LISTED\n" %
                (os.path.join(mailer, "1.req"), os.path.join(mailer, "1.rsp")))
    h.srif = os.path.join(mailer, "1.srf")


def run(build, h, args=(), strace_to=None):
    command = [os.path.join(build, "kelvor")] + list(args)
    if strace_to:
        command = ["strace", "-f", "-qq", "-y", "-xx", "-s", "1000000", "-e",
                   "trace=" + TRACED, "-o", strace_to] + command
    env = {k: v for k, v in os.environ.items() if not k.startswith("KELVOR_")}
    env.update(h.env)
    env.update(KELVOR_FAKE_TIME=FAKE_TIME, KELVOR_COMMIT_EVERY="2")
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return subprocess.run(command, cwd=h.home, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=120).returncode


# ---------------------------------------------------------------- the record

def unhex(text):
    return re.sub(rb"\\x([0-9a-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                  text.encode("ascii"))


CALL = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)(?:<([^>]*)>)?")
FD = re.compile(r"^(-?\d+|AT_FDCWD)<([^>]*)>$")
STRING = re.compile(r'^"((?:\\x[0-9a-f]{2})*)"(\.\.\.)?$')


class Unmodelled(Exception):
    pass


def fd_arg(arg):
    m = FD.match(arg)
    if not m:
        raise Unmodelled("descriptor without its file: " + arg)
    return m.group(1), unhex(m.group(2)).decode("latin-1")


def string_arg(arg):
    m = STRING.match(arg)
    if not m or m.group(2):
        raise Unmodelled("string cut or unreadable: " + arg[:60])
    return unhex(m.group(1))


def at_path(dirfd_arg, name_arg):
    name = string_arg(name_arg).decode("latin-1")
    if name.startswith("/"):
        return os.path.normpath(name)
    return os.path.normpath(os.path.join(fd_arg(dirfd_arg)[1], name))


class Disk:
    """Names and file contents of the home: names map to ("dir",) or to an
    inode key; contents by inode key."""

    def __init__(self, names=None, data=None):
        self.names = dict(names or {})
        self.data = {k: bytes(v) for k, v in (data or {}).items()}

    def copy(self):
        return Disk(self.names, self.data)

    def key(self):
        files = tuple(sorted((p, v, self.data.get(v) if v != ("dir",) else None)
                             for p, v in self.names.items()))
        return hash(files)

    def has_parent(self, path):
        return self.names.get(os.path.dirname(path)) == ("dir",)

    def apply(self, op):
        """Carries out one change; one that cannot be done in this state
        (its file or directory was never made here) is left out."""
        kind = op[0]
        if kind == "create":
            _, path, ino = op
            if self.has_parent(path) and path not in self.names:
                self.names[path] = ino
                self.data[ino] = b""
        elif kind == "mkdir":
            if self.has_parent(op[1]) and op[1] not in self.names:
                self.names[op[1]] = ("dir",)
        elif kind == "rmdir":
            if self.names.get(op[1]) == ("dir",) and not any(
                    p.startswith(op[1] + "/") for p in self.names):
                del self.names[op[1]]
        elif kind == "unlink":
            if op[1] in self.names and self.names[op[1]] != ("dir",):
                del self.names[op[1]]
        elif kind == "rename":
            _, src, dst = op
            if src in self.names and self.has_parent(dst):
                if self.names[src] == ("dir",):
                    raise Unmodelled("directory renamed: " + src)
                self.names[dst] = self.names.pop(src)
        elif kind == "trunc":
            _, ino, length = op
            if ino in self.data:
                d = self.data[ino]
                self.data[ino] = d[:length] + b"\0" * max(0, length - len(d))
        elif kind in ("append", "overwrite"):
            _, ino, offset, data = op
            if ino not in self.data:
                return
            d = self.data[ino]
            if kind == "overwrite" and offset + len(data) > len(d):
                return  # the room it was written into was never made here
            d = d + b"\0" * max(0, offset - len(d))
            self.data[ino] = d[:offset] + data + d[offset + len(data):]


def snapshot(root):
    """The home as it is: a Disk whose inode keys are ("old", st_ino)."""
    disk = Disk()
    for dirpath, dirnames, filenames in os.walk(root):
        disk.names[dirpath] = ("dir",)
        for name in filenames:
            path = os.path.join(dirpath, name)
            st = os.lstat(path)
            key = ("old", st.st_ino)
            disk.names[path] = key
            with open(path, "rb") as f:
                disk.data[key] = f.read()
    return disk


def record(trace, root, initial):
    """The changes of the traced run inside `root`, in order, as operations
    for Disk.apply and ("sync",) for a completed sync; every other change
    the sweep cannot rebuild raises Unmodelled."""
    # The trace names the home's files by the paths the run was given and,
    # for descriptors, by their real paths: a home reached through a
    # symbolic link shows both, and both name the same files.
    real = os.path.realpath(root)

    def canon(p):
        if real != root and (p == real or p.startswith(real + "/")):
            return root + p[len(real):]
        return p

    inside = lambda p: p == root or p.startswith(root + "/")
    disk = initial.copy()
    fds = {}  # (pid, fd) -> [inode key or None, append, position]
    ops = []
    made = 0

    def change(op):
        disk.apply(op)
        ops.append(op)

    with open(trace) as f:
        for line in f:
            if "<unfinished" in line or "resumed>" in line:
                raise Unmodelled("calls of several threads interleaved")
            m = CALL.match(line)
            if not m or int(m.group(4)) < 0:
                continue
            pid, name, args, result = m.group(1), m.group(2), m.group(3).split(", "), \
                int(m.group(4))
            if name in ("openat", "open", "creat"):
                path = canon(at_path(args[0], args[1]) if name == "openat" else
                             os.path.normpath(string_arg(args[0]).decode("latin-1")))
                flags = args[2] if name == "openat" else (args[1] if name == "open" else
                                                         "O_CREAT|O_TRUNC")
                if not inside(path):
                    fds[(pid, result)] = [None, False, 0]
                    continue
                if "O_CREAT" in flags and path not in disk.names:
                    made += 1
                    change(("create", path, ("new", made)))
                ino = disk.names.get(path)
                if ino == ("dir",):
                    fds[(pid, result)] = [None, False, 0]
                    continue
                if "O_TRUNC" in flags and disk.data.get(ino):
                    change(("trunc", ino, 0))
                fds[(pid, result)] = [ino, "O_APPEND" in flags, 0]
            elif name == "close":
                fds.pop((pid, int(args[0].split("<")[0])), None)
            elif name in ("write", "pwrite64"):
                number, path = fd_arg(args[0])
                path = canon(path)
                entry = fds.get((pid, int(number)))
                if entry is None:
                    if inside(path):
                        raise Unmodelled("write to a file opened before the run: " + path)
                    continue
                ino, append, position = entry
                if ino is None:
                    continue
                data = string_arg(args[1])[:result]
                if name == "pwrite64":
                    offset = int(args[3])
                elif append:
                    offset = len(disk.data[ino])
                else:
                    offset = position
                    entry[2] = position + result
                kind = "overwrite" if offset + len(data) <= len(disk.data[ino]) else "append"
                change((kind, ino, offset, data))
            elif name == "ftruncate":
                number, path = fd_arg(args[0])
                path = canon(path)
                entry = fds.get((pid, int(number)))
                if entry and entry[0] is not None:
                    change(("trunc", entry[0], int(args[1])))
                elif inside(path):
                    raise Unmodelled("cut of a file opened before the run: " + path)
            elif name in ("rename", "renameat", "renameat2"):
                if name == "rename":
                    src = os.path.normpath(string_arg(args[0]).decode("latin-1"))
                    dst = os.path.normpath(string_arg(args[1]).decode("latin-1"))
                else:
                    src, dst = at_path(args[0], args[1]), at_path(args[2], args[3])
                src, dst = canon(src), canon(dst)
                if inside(src) or inside(dst):
                    if not (inside(src) and inside(dst)):
                        raise Unmodelled("rename across the home's edge: %s %s" % (src, dst))
                    change(("rename", src, dst))
            elif name in ("unlink", "unlinkat", "rmdir"):
                path = canon(at_path(args[0], args[1]) if name == "unlinkat" else
                             os.path.normpath(string_arg(args[0]).decode("latin-1")))
                if inside(path):
                    is_dir = name == "rmdir" or "AT_REMOVEDIR" in line
                    change(("rmdir" if is_dir else "unlink", path))
            elif name in ("mkdir", "mkdirat"):
                path = canon(at_path(args[0], args[1]) if name == "mkdirat" else
                             os.path.normpath(string_arg(args[0]).decode("latin-1")))
                if inside(path):
                    change(("mkdir", path))
            elif name in ("syncfs", "sync"):
                ops.append(("sync",))
            elif name in ("fsync", "fdatasync", "sync_file_range"):
                if inside(canon(fd_arg(args[0])[1])):
                    raise Unmodelled("a sync of one file (not modelled): " + line[:80])
            elif name in ("writev", "pwritev", "link", "linkat", "symlink", "symlinkat",
                          "truncate", "fallocate", "copy_file_range", "sendfile", "dup",
                          "dup2", "dup3"):
                if any(r in "".join(unhex(a).decode("latin-1") for a in args if "\\x" in a)
                       or r in line for r in (root, real)):
                    raise Unmodelled("a call the sweep does not rebuild: " + name)
    return ops


def power_cut_states(initial, ops, random_states, seed):
    """The states a power cut may leave: (label, Disk), each state once."""
    segments = [[]]
    for op in ops:
        if op == ("sync",):
            segments.append([])
        else:
            segments[-1].append(op)
    rng = random.Random(seed)
    states = []
    seen = set()

    def add(label, disk):
        key = disk.key()
        if key not in seen:
            seen.add(key)
            states.append((label, disk))

    def cut(base, segment, prefix, keep):
        disk = base.copy()
        ordered = 0
        for i, op in enumerate(segment):
            if op[0] == "overwrite":
                if keep(i):
                    disk.apply(op)
                continue
            if ordered < prefix:
                disk.apply(op)
            ordered += 1
        return disk

    bases = []
    base = initial.copy()
    for segment in segments:
        bases.append(base)
        after = base.copy()
        for op in segment:
            after.apply(op)
        base = after
    for j, segment in enumerate(segments):
        ordered = len([op for op in segment if op[0] != "overwrite"])
        for prefix in range(ordered + 1):
            for kept in (True, False):
                add("after sync %d, %d changes, overwrites %s" %
                    (j, prefix, "kept" if kept else "lost"),
                    cut(bases[j], segment, prefix, lambda i, k=kept: k))
    for r in range(random_states):
        j = rng.randrange(len(segments))
        segment = segments[j]
        ordered = len([op for op in segment if op[0] != "overwrite"])
        prefix = rng.randint(0, ordered)
        chosen = {i for i in range(len(segment)) if rng.random() < 0.5}
        add("random %d: after sync %d, %d changes, some overwrites" % (r, j, prefix),
            cut(bases[j], segment, prefix, lambda i, c=chosen: i in c))
    return states


# ------------------------------------------------------- putting states back

def restore(disk, root, keep):
    """Makes the home at `root` hold `disk`: files that were there before
    the recorded run are their own inodes again (linked back from `keep`
    when their name went), overwritten in place; a file that survives keeps
    its inode; the others are made."""
    old = {("old", int(name)) for name in os.listdir(keep)}
    for dirpath, dirnames, filenames in os.walk(root, topdown=False):
        for name in filenames:
            path = os.path.join(dirpath, name)
            want = disk.names.get(path)
            real = ("old", os.lstat(path).st_ino)
            if want is None or want == ("dir",) or (want in old and want != real) or \
                    (want not in old and real in old):
                os.unlink(path)
        for name in dirnames:
            path = os.path.join(dirpath, name)
            if disk.names.get(path) != ("dir",):
                shutil.rmtree(path)
    for path in sorted(p for p, v in disk.names.items() if v == ("dir",)):
        if not os.path.isdir(path):
            os.mkdir(path)
    for path, ino in disk.names.items():
        if ino == ("dir",):
            continue
        if not os.path.exists(path):
            if ino in old:
                os.link(os.path.join(keep, str(ino[1])), path)
            else:
                open(path, "wb").close()
        with open(path, "r+b") as f:
            f.write(disk.data[ino])
            f.truncate()


# ------------------------------------------------------------------ checks

def outcome(h):
    """What the checks compare: replies, books and the request files."""
    books = {}
    for name in BOOKS:
        path = os.path.join(h.home, name)
        books[name] = open(path, "rb").read() if os.path.exists(path) else None
    requests = {}
    for i in range(1, len(REQUESTS) + 1):
        path = os.path.join(h.netmail_in, "%d.msg" % i)
        requests[i] = open(path, "rb").read() if os.path.exists(path) else None
    return home_kit.replies(h.netmail_out)[0], books, requests


def settle(build, h):
    """Sound runs until a run changes nothing."""
    for _ in range(5):
        before = outcome(h)
        if run(build, h) not in (0, 1):
            return False
        if outcome(h) == before:
            return True
    raise SystemExit("the home never settles")


def compare(got, want, counts, where):
    """Counts lost and doubled replies and wrong books between two outcomes."""
    home_kit.count_answers(want[0], got[0], counts, where)
    if got[1:] != want[1:]:
        counts["wrong books"] += 1
        print("books or request marks differ at %s" % where)


def sweep(build, h, kind, args, random_states, seed):
    """Records one run of `kind` (scan or srif), rebuilds its power-cut
    states and checks each; returns the counts."""
    work = os.path.dirname(h.home)
    keep = os.path.join(work, "keep")
    os.makedirs(keep)
    initial = snapshot(h.home)
    for path, ino in initial.names.items():
        if ino != ("dir",) and not os.path.exists(os.path.join(keep, str(ino[1]))):
            os.link(path, os.path.join(keep, str(ino[1])))
    if os.stat(keep).st_dev != os.stat(h.home).st_dev:
        raise SystemExit("the home and its keeping place are on different file systems")
    trace = os.path.join(work, "trace-" + kind)
    code = run(build, h, args, trace)
    if code not in (0, 1):
        raise SystemExit("the recorded %s run ended with %d" % (kind, code))
    ops = record(trace, h.home, initial)
    if not settle(build, h):
        raise SystemExit("the recorded %s run does not settle" % kind)
    reference = outcome(h)
    # The mailer's answer may be there once or not at all: the home where
    # the recorded run never happened, then scanned, is the other outcome.
    restore(initial, h.home, keep)
    settle(build, h)
    unanswered = outcome(h)
    if kind == "scan" and (sum(len(v) for v in reference[0].values()) < 7
                           or "Boris" not in reference[0]):
        raise SystemExit("the reference home does not answer as planned: %r" %
                         sorted(reference[0]))
    if kind == "srif" and reference == unanswered:
        raise SystemExit("the recorded mailer's request changed nothing")
    states = power_cut_states(initial, ops, random_states, seed)
    counts = collections.Counter()
    for label, disk in states:
        restore(disk, h.home, keep)
        counts["states"] += 1
        code = run(build, h)
        broken = home_kit.replies(h.netmail_out)[1]
        if code not in (0, 1):
            counts["failed runs"] += 1
            print("the first run after %s ended with %d" % (label, code))
        if broken:
            counts["broken"] += 1
            print("broken replies after %s: %s" % (label, broken))
        if not settle(build, h):
            counts["failed runs"] += 1
            print("a sound run after %s failed" % label)
        got = outcome(h)
        if home_kit.replies(h.netmail_out)[1]:
            counts["broken"] += 1
        if kind == "srif" and got == unanswered:
            continue
        if kind == "srif" and got[0] != reference[0] and got[0] == unanswered[0]:
            counts["half answers"] += 1
            print("the mailer's answer is half there after %s" % label)
            continue
        compare(got, reference, counts, label)
    syncs = ops.count(("sync",))
    changes = len(ops) - syncs
    print("%s: changes %d, syncs %d, states %d, lost %d, doubled %d, broken %d, wrong books %d, "
          "half answers %d, failed runs %d" %
          (kind, changes, syncs, counts["states"], counts["lost"], counts["doubled"],
           counts["broken"], counts["wrong books"], counts["half answers"],
           counts["failed runs"]), flush=True)
    return counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", default="scan,srif", help="any of scan, srif")
    parser.add_argument("--layout", default="under_root", choices=home_kit.LAYOUTS)
    parser.add_argument("--random", type=int, default=20,
                        help="random states besides the in-order ones, per run")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    failures = 0
    started = time.monotonic()
    for kind in args.runs.split(","):
        work = tempfile.mkdtemp(prefix="kelvor-power-")
        try:
            h = build_home(args.layout, work)
            fill_home(h)
            extra = ["--srif", h.srif] if kind == "srif" else []
            if kind not in ("scan", "srif"):
                raise SystemExit("unknown run: " + kind)
            try:
                counts = sweep(build, h, kind, extra, args.random, args.seed)
            except Unmodelled as e:
                raise SystemExit("the record holds what the sweep cannot rebuild: %s" % e)
            failures += sum(v for k, v in counts.items() if k != "states")
            failures += 0 if counts["states"] > 10 else 1
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print("layout %s: %.1f s" % (args.layout, time.monotonic() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
