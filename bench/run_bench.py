#!/usr/bin/env python3
"""Measures the Kelvor server on a large home and prints a table.

    run_bench.py --work DIR --kelvor PATH [--runs 5] [--callgrind] [--syscalls]
                 [--cases scale,answered,million]

DIR holds the home made by make_bench_home.py. Every case runs --runs times,
the cases interleaved so that a change of machine load hits them alike; the
table gives the median wall time and the peak memory (maximum resident set
size reported by /usr/bin/time -v).

Cases (--cases chooses the groups; scale alone by default):
scale:
  kelvor    3000 requests against 1000 file directories (the scale run),
            against 10 and 100 directories, and 300 and 1000 requests
            against 1000 directories (growth); each after a run of its own
            (every case runs several times), so the area listings kept in
            kelvor.idx are there, as for a sysop's runs after each toss;
  first run the scale run and the 10-directory run without kelvor.idx and
            kelvor.dsc, as the first run on a home (or one after every area
            changed) is;
  crashmail tossing the same 3000 requests from packets into a *.msg
            netmail directory (the tosser writes as many message files as
            the server reads);
  copy      a plain copy of the 3000 request files (the I/O floor).
answered:
  20,000 requests already answered (Received bit set, as a run with
            KillProcessed=no leaves them) plus 100 new ones, against the same
            100 new ones alone, 1000 directories; both leave the same replies;
million:
  the 3000 requests against 1000 directories of 1000 files each (a million
            names, four directories of 10,000), a later run and a first run,
            against the same home of 100 files per directory (a later run
            and a first run).
toss:
  the 3000 requests, a later run against 1000 directories, against
            crashmail tossing the same messages, alone and followed by
            `sync -f` of its netmail directory (the server's answers are on
            the disk when its run ends; the tosser's are not).

The realistic home for million and toss is made with make_bench_home.py
--spread (requests spread evenly over all 1000 areas).

After the runs the replies of the scale run are checked: a sample of its
requests is processed again alone in a small run, and the replies (apart from
the random serial of their MSGID) and the marked requests must be the same.
"""
import argparse
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import time

FAKE_TIME = "2026-12-13 10:00:00"
TIME = "/usr/bin/time"

CONFIG = """\
Address=2:5020/9999
KvName=Kelvor
KvName=FileServer
KvAddr=2:5020/9999
IgnoreAddr=2:5020/666
IgnoreName=Spam Robot
Origin=Kelvor benchmark station
Tearline=Kelvor 5.0
SendOtherHost=no
AllowGate=no
IgnoreNoKvAddr=no
IgnoreCase=yes
ReplyWrong=yes
UseMSGID=no
NetmailIn=K:\\{home}\\NETMAIL\\IN
NetmailOut=K:\\{home}\\NETMAIL\\OUT
QueueNetmail=K:\\{home}\\NETMAIL\\QUEUE
TempPath=K:\\{home}\\TEMP
KillProcessed=no
KvMsg=kvmsg.tpl
KvWrong=kvwrong.tpl
KvHelp=kvhelp.tpl
KvList=kvlist.tpl
KvTopic=kvtopic.tpl
KvQueueMsg=kvqueue.tpl
FaqList=faqlist.txt
{filepaths}
KvIndex=files.bbs
InsertBBSList=no
LimitList=no
MaxFileSize=64
{topicpaths}
MaxTopicSize=4000
ServerMode=Faq&File
UseQueue=yes
MaxDaySize=1000000
AnswerQueue=yes
AnswerOneTime=no
GenerateStat=yes
StatFile=kelvor.sta
CreateLog=yes
LogName=kelvor.log
LogLevel=2
MaxLogSize=100000000
Debug=no
OverwriteDebug=yes
ExitOnUnknownVar=yes
"""

CRASHMAIL_PREFS = """\
SYSOP "Robot Sysop"
LOGFILE "{cm}/crashmail.log"
LOGLEVEL 1
STATSFILE "{cm}/crashmail.stats"
DEFAULTZONE 2
INBOUND "{cm}/inbound"
OUTBOUND "{cm}/outbound"
TEMPDIR "{cm}/tmp"
CREATEPKTDIR "{cm}/tmp"
PACKETDIR "{cm}/outbound"
FORCEINTL
NOROUTE
AKA 2:5020/9999
DOMAIN "FidoNet"
NETMAIL "NETMAIL" 2:5020/9999 MSG "{cm}/netmail"
AREA "BAD" 2:5020/9999 MSG "{cm}/bad"
"""


def chosen_dirs(count, total=1000):
    """`count` directories spread evenly over d0001..d1000 (the hot ones among them)."""
    step = total // count
    return [step * k for k in range(1, count + 1)]


# ----------------------------------------------------------------- homes


def crlf(text):
    return text.replace("\n", "\r\n").encode("cp866")


def fresh_dir(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def make_server_home(work, name, dirs, tree="FILES"):
    home = os.path.join(work, name)
    fresh_dir(home)
    for sub in ("netmail/in", "netmail/out", "netmail/queue", "temp"):
        os.makedirs(os.path.join(home, sub))
    for t in os.listdir(os.path.join(work, "templates")):
        shutil.copy(os.path.join(work, "templates", t), home)
    filepaths = "\n".join("FilePath=K:\\%s\\D%04d 'Область %d'" % (tree, d, d)
                          for d in chosen_dirs(dirs))
    topicpaths = "\n".join("TopicPath=K:\\FAQ\\T%03d 'Темы %d'" % (t, t) for t in range(1, 101))
    cfg = CONFIG.format(home=name.upper(), filepaths=filepaths, topicpaths=topicpaths)
    with open(os.path.join(home, "kelvor.cfg"), "wb") as f:
        f.write(crlf(cfg))
    return home


def reset_server_home(home, requests, names, stored=None, keep_answered=False):
    """Empty netmail directories and logs; `names` of `requests` copied in,
    or the whole directory `stored` copied as the netmail directory. With
    `keep_answered` the answered requests a run left stay where they are, as
    they do in a netmail directory with KillProcessed=no: only the new ones
    are copied in again (a run marked them); the first time the whole
    directory is copied, and left to age a few seconds, as answered
    requests do between runs."""
    dest = os.path.join(home, "netmail", "in")
    kept = keep_answered and os.path.exists(os.path.join(home, "answered-in-place"))
    for sub in ("netmail/out", "netmail/queue", "temp") + (() if kept else ("netmail/in",)):
        fresh_dir(os.path.join(home, sub))
    for f in ("kelvor.log", "kelvor.bak", "kelvor.sta", "kelvor.que", "kelvor.usr"):
        if os.path.exists(os.path.join(home, f)):
            os.remove(os.path.join(home, f))
    if kept:
        for n in os.listdir(stored):
            if int(n.split(".")[0]) > ANSWERED:
                os.remove(os.path.join(dest, n))
                shutil.copyfile(os.path.join(stored, n), os.path.join(dest, n))
        return
    if stored is not None:
        subprocess.run(["cp", "-a", stored + "/.", dest], check=True)
        if keep_answered:
            open(os.path.join(home, "answered-in-place"), "w").close()
            time.sleep(3.1)
        return
    for n in names:
        shutil.copyfile(os.path.join(requests, n), os.path.join(dest, n))


RECEIVED = 4
ANSWERED, NEW = 20000, 100


def stored_requests(work, requests, answered):
    """A netmail directory (made once): `answered` requests marked Received,
    numbered 1 up, as runs with KillProcessed=no leave them (the 3000 tossed
    requests over and over), then the first NEW requests unmarked, numbered
    on from 20001 whatever `answered` is, so both cases number alike."""
    path = os.path.join(work, "stored-%d" % answered)
    if os.path.isdir(path):
        return path
    names = message_names(requests)
    os.makedirs(path + ".tmp", exist_ok=True)
    for k in range(answered):
        with open(os.path.join(requests, names[k % len(names)]), "rb") as f:
            data = bytearray(f.read())
        data[186] |= RECEIVED
        with open(os.path.join(path + ".tmp", "%d.msg" % (k + 1)), "wb") as f:
            f.write(data)
    for k in range(NEW):
        shutil.copyfile(os.path.join(requests, names[k]),
                        os.path.join(path + ".tmp", "%d.msg" % (ANSWERED + k + 1)))
    os.rename(path + ".tmp", path)
    return path


def make_crashmail_home(work):
    cm = os.path.join(work, "crashmail")
    fresh_dir(cm)
    with open(os.path.join(cm, "crashmail.prefs"), "w") as f:
        f.write(CRASHMAIL_PREFS.format(cm=cm))
    return cm


def reset_crashmail_home(cm, packets):
    for sub in ("inbound", "outbound", "tmp", "netmail", "bad", "toss"):
        fresh_dir(os.path.join(cm, sub))
    log = os.path.join(cm, "crashmail.log")
    if os.path.exists(log):
        os.remove(log)
    for p in os.listdir(packets):
        shutil.copyfile(os.path.join(packets, p), os.path.join(cm, "toss", p))


def crashmail_command(cm):
    return ["crashmail", "SETTINGS", os.path.join(cm, "crashmail.prefs"),
            "TOSSDIR", os.path.join(cm, "toss"), "NOSECURITY"]


def message_names(directory):
    """*.msg names in message-number order."""
    names = [n for n in os.listdir(directory) if n.lower().endswith(".msg")]
    return sorted(names, key=lambda n: int(n.split(".")[0]))


def toss_requests(work):
    """The request messages as crashmail stores them (made once, then reused)."""
    requests = os.path.join(work, "requests")
    if os.path.isdir(requests) and len(message_names(requests)) > 0:
        return requests
    cm = make_crashmail_home(work)
    reset_crashmail_home(cm, os.path.join(work, "packets"))
    subprocess.run(crashmail_command(cm), check=True, stdout=subprocess.DEVNULL)
    shutil.copytree(os.path.join(cm, "netmail"), requests)
    return requests


# ----------------------------------------------------------------- measuring


def timed(cmd, env=None, cwd=None):
    """Wall seconds, processor seconds (user and system) and peak resident
    memory (kB) of one run of `cmd`."""
    report = os.path.join("/tmp", "kelvor-bench-time.%d" % os.getpid())
    start = time.perf_counter()
    r = subprocess.run([TIME, "-v", "-o", report] + cmd, env=env, cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    with open(report) as f:
        text = f.read()
    os.remove(report)
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
    cpu = sum(float(re.search(r"%s time \(seconds\): ([\d.]+)" % kind, text).group(1))
              for kind in ("User", "System"))
    return wall, cpu, rss, r.returncode


def kelvor_env(work, home, fixed_clock=False):
    """The timed runs see the real clock; runs whose replies are compared a
    fixed one, so that @date and @time agree."""
    env = dict(os.environ)
    env.update({"KELVOR_DRIVE_K": work, "KELVOR_HOME": home})
    env.pop("KELVOR_FAKE_TIME", None)
    if fixed_clock:
        env["KELVOR_FAKE_TIME"] = FAKE_TIME
    env.pop("TERM", None)
    return env


class Case:
    def __init__(self, label, prepare, cmd, env=None, cwd=None, codes=(0, 1), profiled=False):
        self.label, self.prepare, self.cmd, self.env, self.cwd = label, prepare, cmd, env, cwd
        self.codes = codes
        self.profiled = profiled  # counted by --callgrind and --syscalls
        self.walls, self.cpus, self.rss = [], [], []

    def run(self):
        self.prepare()
        wall, cpu, rss, code = timed(self.cmd, self.env, self.cwd)
        if code not in self.codes:
            sys.exit("%s ended with exit code %d" % (self.label, code))
        self.walls.append(wall)
        self.cpus.append(cpu)
        self.rss.append(rss)

    def median(self):
        return statistics.median(self.walls)

    def median_cpu(self):
        return statistics.median(self.cpus)


def kelvor_case(work, kelvor, label, home_name, dirs, requests, count, tree="FILES",
                stored=None, keep_answered=False):
    home = make_server_home(work, home_name, dirs, tree)
    names = message_names(requests)[:count]
    return Case(label, lambda: reset_server_home(home, requests, names, stored, keep_answered),
                [kelvor], env=kelvor_env(work, home), cwd=home)


def without_kept_file(case, *names):
    """The case with the files `names` an earlier run kept removed before each run."""
    reset = case.prepare

    def prepare():
        reset()
        for name in names:
            kept = os.path.join(case.cwd, name)
            if os.path.exists(kept):
                os.remove(kept)
    case.prepare = prepare
    return case


def first_run_case(work, kelvor, label, home_name, dirs, requests, count, tree="FILES"):
    """A run without the index and the places of the descriptions an earlier
    run kept (kelvor.idx, kelvor.dsc): what the first run on a home, or one
    after every area changed, costs."""
    return without_kept_file(
        kelvor_case(work, kelvor, label, home_name, dirs, requests, count, tree), "kelvor.idx",
        "kelvor.dsc")


def copy_case(work, requests):
    dest = os.path.join(work, "copy")

    def prepare():
        shutil.rmtree(dest, ignore_errors=True)
    return Case("copy of the 3000 request files", prepare, ["cp", "-r", requests, dest])


def crashmail_case(work, synced=False):
    """crashmail's toss of the request packets; `synced`: followed by
    `sync -f` of its netmail directory, so that what it wrote is on the disk
    as the server's answers are when its run ends."""
    cm = make_crashmail_home(work)
    packets = os.path.join(work, "packets")
    if not synced:
        return Case("crashmail toss of the 3000 requests",
                    lambda: reset_crashmail_home(cm, packets), crashmail_command(cm))
    command = " ".join(shlex.quote(c) for c in crashmail_command(cm))
    return Case("crashmail toss, then sync -f", lambda: reset_crashmail_home(cm, packets),
                ["sh", "-c", command + ' && sync -f "$1"', "sh", os.path.join(cm, "netmail")])


# ----------------------------------------------------------------- checking


def word(b, offset):
    return b[offset] | (b[offset + 1] << 8)


def replies_by_requester(out_dir):
    """Normalised reply messages, grouped by the requester's net and node."""
    replies = {}
    for n in message_names(out_dir):
        with open(os.path.join(out_dir, n), "rb") as f:
            data = f.read()
        key = (word(data, 174), word(data, 166))          # destNet, destNode
        body = re.sub(rb"\x01MSGID: [^\r]*\r", b"\x01MSGID\r", data[190:])
        replies.setdefault(key, []).append(data[:190] + body)
    return replies


def sender_of(path):
    with open(path, "rb") as f:
        data = f.read(190)
    return (word(data, 172), word(data, 168))              # origNet, origNode


def subject_of(path):
    with open(path, "rb") as f:
        return f.read(190)[72:144].split(b"\0")[0]


def check_sample(work, kelvor, requests, big_home, sample_every):
    """Runs a sample of the scale run's requests alone; both must answer alike."""
    names = message_names(requests)[::sample_every]
    small = make_server_home(work, "home-sample", 1000)
    reset_server_home(small, requests, names)
    code = subprocess.run([kelvor], env=kelvor_env(work, small, True), cwd=small,
                          stdout=subprocess.DEVNULL).returncode
    if code not in (0, 1):
        return ["sample run ended with exit code %d" % code]
    big = replies_by_requester(os.path.join(big_home, "netmail", "out"))
    alone = replies_by_requester(os.path.join(small, "netmail", "out"))
    problems, answered = [], 0
    for n in names:
        key = sender_of(os.path.join(requests, n))
        if subject_of(os.path.join(requests, n)).lower().startswith(b"%stat"):
            continue  # the statistics answer counts what the run has sent so far
        if big.get(key) != alone.get(key):
            problems.append("%s: replies differ (%d in the scale run, %d alone)"
                            % (n, len(big.get(key, [])), len(alone.get(key, []))))
        answered += key in alone
        with open(os.path.join(big_home, "netmail", "in", n), "rb") as a, \
                open(os.path.join(small, "netmail", "in", n), "rb") as b:
            if a.read() != b.read():
                problems.append("%s: the request is marked differently" % n)
    print("check: %d sampled requests, %d answered, %d replies compared: %s"
          % (len(names), answered, sum(len(alone.get(sender_of(os.path.join(requests, n)), []))
                                       for n in names),
             "same" if not problems else "%d DIFFERENCES" % len(problems)))
    return problems


# ----------------------------------------------------------------- report


def callgrind_count(cmd, out, env=None, cwd=None):
    """The instructions of one run of `cmd` under callgrind (its profile in
    `out`); None when callgrind gave no count."""
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + cmd,
                       env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True)
    m = re.search(r"Collected : (\d+)", r.stderr)
    return int(m.group(1)) if m else None


def callgrind_instructions(work, kelvor, case):
    case.prepare()
    out = os.path.join(work, "callgrind.out." + re.sub(r"[^a-z0-9]+", "-", case.label.lower()))
    return callgrind_count([kelvor], out, case.env, case.cwd)


def strace_counts(cmd, env=None, cwd=None):
    """Calls per kind in one run of `cmd`, counted by strace (independent of load)."""
    report = os.path.join("/tmp", "kelvor-bench-strace.%d" % os.getpid())
    subprocess.run(["strace", "-f", "-c", "-o", report] + cmd, env=env, cwd=cwd,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    counts = {}
    with open(report) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and fields[3].isdigit():
                counts[fields[-1]] = int(fields[3])
    os.remove(report)
    return counts


def system_calls(kelvor, case):
    """Calls per kind in one scale run."""
    case.prepare()
    return strace_counts([kelvor], case.env, case.cwd)


def scale_cases(work, kelvor, requests, total, other):
    scale = kelvor_case(work, kelvor, "kelvor %d requests, 1000 dirs" % total, "home-1000",
                        1000, requests, total)
    scale.profiled = True
    cases = [
        scale,
        crashmail_case(work),
        copy_case(work, requests),
        kelvor_case(work, kelvor, "kelvor %d requests, 10 dirs" % total, "home-10", 10,
                    requests, total),
        kelvor_case(work, kelvor, "kelvor %d requests, 100 dirs" % total, "home-100", 100,
                    requests, total),
        kelvor_case(work, kelvor, "kelvor 300 requests, 1000 dirs", "home-300", 1000,
                    requests, 300),
        kelvor_case(work, kelvor, "kelvor 1000 requests, 1000 dirs", "home-1k", 1000,
                    requests, 1000),
        first_run_case(work, kelvor, "first run: %d requests, 1000 dirs" % total,
                       "home-first", 1000, requests, total),
        first_run_case(work, kelvor, "first run: %d requests, 10 dirs" % total,
                       "home-first-10", 10, requests, total),
    ]
    if other:
        cases.append(kelvor_case(work, other, "other build: %d requests, 1000 dirs" % total,
                                 "home-other", 1000, requests, total))
    k10, first, first10 = cases[3], cases[7], cases[8]
    ratios = [("kelvor / crashmail toss", scale, cases[1], "goal at most 2"),
              ("kelvor / copy", scale, cases[2], ""),
              ("1000 dirs / 10 dirs", scale, k10, "goal at most 1.2"),
              ("first run / crashmail toss", first, cases[1], ""),
              ("first run: 1000 dirs / 10 dirs", first, first10, "")]
    if other:
        ratios.append(("this build / other build", scale, cases[-1], ""))
    memory = [("scale run", scale, 32)]
    return cases, ratios, memory


def answered_cases(work, kelvor, requests, other):
    label = "%d answered + %d new, 1000 dirs" % (ANSWERED, NEW)
    stored = stored_requests(work, requests, ANSWERED)
    both = kelvor_case(work, kelvor, label, "home-answered", 1000, requests, 0, stored=stored,
                       keep_answered=True)
    alone = kelvor_case(work, kelvor, "the %d new alone, 1000 dirs" % NEW, "home-new", 1000,
                        requests, 0, stored=stored_requests(work, requests, 0))
    cold = without_kept_file(
        kelvor_case(work, kelvor, "the same, no kelvor.hdr", "home-answered-cold", 1000,
                    requests, 0, stored=stored, keep_answered=True), "kelvor.hdr")
    both.profiled = alone.profiled = True
    cases = [both, alone, cold]
    ratios = [("%d answered + %d new / %d new alone" % (ANSWERED, NEW, NEW), both, alone,
               "goal at most 2.0"),
              ("the same without kelvor.hdr / %d new alone" % NEW, cold, alone, "")]
    if other:
        cases.append(kelvor_case(work, other, "other build: " + label, "home-answered-other",
                                 1000, requests, 0, stored=stored, keep_answered=True))
        ratios.append(("this build / other build", both, cases[-1], ""))
    return cases, ratios, []


def million_cases(work, kelvor, requests, total, other):
    import make_bench_home
    make_bench_home.make_million_dirs(work)
    later = kelvor_case(work, kelvor, "1000 dirs x 1000 files, %d requests" % total,
                        "home-million", 1000, requests, total, tree="FILES1M")
    first = first_run_case(work, kelvor, "first run: 1000 x 1000 files", "home-million-first",
                           1000, requests, total, tree="FILES1M")
    base = kelvor_case(work, kelvor, "1000 dirs x 100 files, %d requests" % total,
                       "home-hundred", 1000, requests, total)
    base_first = first_run_case(work, kelvor, "first run: 1000 x 100 files",
                                "home-hundred-first", 1000, requests, total)
    later.profiled = first.profiled = True
    cases = [later, first, base, base_first]
    ratios = [("1000 x 1000 / 1000 x 100 files", later, base, "goal at most 1.1"),
              ("first run 1000 x 1000 / later 1000 x 100", first, base, "goal at most 2.0"),
              ("first run 1000 x 1000 / first 1000 x 100", first, base_first, "")]
    if other:
        cases.append(kelvor_case(work, other, "other build: 1000 x 1000 files",
                                 "home-million-other", 1000, requests, total, tree="FILES1M"))
        ratios.append(("this build / other build", later, cases[-1], ""))
    memory = [("1000 x 1000 later run", later, 48), ("1000 x 1000 first run", first, 48),
              ("1000 x 100 later run", base, 48), ("1000 x 100 first run", base_first, 48)]
    return cases, ratios, memory


def toss_cases(work, kelvor, requests, total, other):
    """The server's later run against crashmail's toss of the same
    messages, alone and followed by a sync of what it wrote."""
    later = kelvor_case(work, kelvor, "kelvor %d requests, later run" % total, "home-toss",
                        1000, requests, total)
    later.profiled = True
    toss = crashmail_case(work)
    synced = crashmail_case(work, synced=True)
    cases = [later, toss, synced]
    ratios = [("kelvor / crashmail toss + sync -f", later, synced, "goal wall at most 1.0"),
              ("kelvor / crashmail toss", later, toss, "goal cpu at most 1.0")]
    if other:
        cases.append(kelvor_case(work, other, "other build: %d requests, later run" % total,
                                 "home-toss-other", 1000, requests, total))
        ratios.append(("this build / other build", later, cases[-1], ""))
    return cases, ratios, [("the later run", later, 48)]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--work", required=True)
    p.add_argument("--kelvor", required=True)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--cases", default="scale",
                   help="groups of cases, comma-separated: scale, answered, million, toss")
    p.add_argument("--callgrind", action="store_true",
                   help="also count the instructions of one run of the main cases (slow)")
    p.add_argument("--compare-with", metavar="OTHER_KELVOR",
                   help="also time another build on the main case of each group, interleaved")
    p.add_argument("--syscalls", action="store_true",
                   help="also count the system calls of one run of the main cases (strace)")
    p.add_argument("--sample-every", type=int, default=60)
    a = p.parse_args()
    work, kelvor = os.path.abspath(a.work), os.path.abspath(a.kelvor)
    other = os.path.abspath(a.compare_with) if a.compare_with else None

    requests = toss_requests(work)
    total = len(message_names(requests))
    cases, ratios, memory = [], [], []
    groups = a.cases.split(",")
    group_cases = {}  # the cases of each group, in the order its function made them
    for group in groups:
        if group == "scale":
            made = scale_cases(work, kelvor, requests, total, other)
        elif group == "answered":
            made = answered_cases(work, kelvor, requests, other)
        elif group == "million":
            made = million_cases(work, kelvor, requests, total, other)
        elif group == "toss":
            made = toss_cases(work, kelvor, requests, total, other)
        else:
            sys.exit("unknown group of cases: " + group)
        group_cases[group] = made[0]
        cases += made[0]
        ratios += made[1]
        memory += made[2]

    load_before = os.getloadavg()
    for _ in range(a.runs):
        for c in cases:
            c.run()
    load_after = os.getloadavg()

    print("machine: %s, %d cores; load average %.2f before, %.2f after"
          % (os.uname().machine, os.cpu_count(), load_before[0], load_after[0]))
    print("%-42s %9s %7s %7s %9s %8s" % ("case (%d runs)" % a.runs, "median s", "min s",
                                         "max s", "cpu s", "peak MB"))
    for c in cases:
        print("%-42s %9.3f %7.3f %7.3f %9.3f %8.1f" % (c.label, c.median(), min(c.walls),
                                                      max(c.walls), c.median_cpu(),
                                                      max(c.rss) / 1024))
    print("ratios (wall, median; cpu, median):")
    for text, top, bottom, goal in ratios:
        print("  %-42s %6.2f wall %6.2f cpu   %s" % (text, top.median() / bottom.median(),
                                                    top.median_cpu() / bottom.median_cpu(), goal))
    for text, case, goal in memory:
        print("peak memory, %-30s %6.1f MB (goal at most %d)"
              % (text + ":", max(case.rss) / 1024, goal))
    for c in cases:
        if not c.profiled:
            continue
        if a.callgrind:
            n = callgrind_instructions(work, c.cmd[0], c)
            print("callgrind instructions, %-36s %s" % (c.label + ":", "{:,}".format(n) if n else "?"))
        if a.syscalls:
            counts = system_calls(c.cmd[0], c)
            main_calls = ("getdents64", "newfstatat", "openat", "read", "pread64", "write",
                          "pwrite64", "linkat", "rename", "close")
            print("system calls, %s: " % c.label + ", ".join(
                "%s %d" % (n, counts[n]) for n in main_calls if n in counts) +
                ", all %d" % sum(v for n, v in counts.items() if n != "total"))
    problems = []
    if "scale" in groups:
        # The scale run once more, on the fixed clock, for the check.
        scale = group_cases["scale"][0]
        scale.prepare()
        subprocess.run([kelvor], env=kelvor_env(work, scale.cwd, True), cwd=scale.cwd,
                       stdout=subprocess.DEVNULL)
        problems += check_sample(work, kelvor, requests, scale.cwd, a.sample_every)
    if "answered" in groups:
        problems += check_answered(work, kelvor, group_cases["answered"][:2])
    for line in problems[:20]:
        print("  " + line)
    return 1 if problems else 0


def check_answered(work, kelvor, pair):
    """The new requests get the same replies whether the answered ones are
    there or not, and the answered ones are left as they were."""
    outs = []
    for case in pair:
        case.prepare()
        subprocess.run([kelvor], env=kelvor_env(work, case.cwd, True), cwd=case.cwd,
                       stdout=subprocess.DEVNULL)
        out = os.path.join(case.cwd, "netmail", "out")
        outs.append({n: open(os.path.join(out, n), "rb").read() for n in os.listdir(out)})
    problems = []
    if set(outs[0]) != set(outs[1]):
        problems.append("the replies are named differently")
    masked = [{n: re.sub(rb"\x01MSGID: [^\r]*\r", b"", d) for n, d in o.items()} for o in outs]
    problems += ["%s differs" % n for n in sorted(set(outs[0]) & set(outs[1]))
                 if masked[0][n] != masked[1][n]]
    stored = stored_requests(work, None, ANSWERED)
    in_dir = os.path.join(pair[0].cwd, "netmail", "in")
    changed = sum(1 for n in os.listdir(stored)
                  if n.split(".")[0].isdigit() and int(n.split(".")[0]) <= ANSWERED and
                  open(os.path.join(stored, n), "rb").read() !=
                  open(os.path.join(in_dir, n), "rb").read())
    if changed:
        problems.append("%d answered requests were changed" % changed)
    print("check: %d answered + %d new against %d new alone: %d replies each, %s"
          % (ANSWERED, NEW, NEW, len(outs[1]), "same" if not problems else
             "%d DIFFERENCES" % len(problems)))
    return problems


if __name__ == "__main__":
    sys.exit(main())
