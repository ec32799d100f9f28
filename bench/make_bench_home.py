#!/usr/bin/env python3
"""Builds the large home of the Kelvor benchmark.

    make_bench_home.py WORK [--requests 3000] [--dirs 1000]

WORK receives (drive K: of the server is mapped to WORK):

  files/dNNNN/      file directories of 100 files each, with files.bbs
  files1m/dNNNN/    the same directories grown to 1000 files each (a million
                    names), four of them (d0250, d0500, d0750, d1000) to
                    10,000: the 100 files above (linked, not copied), the
                    others empty, and a files.bbs that describes every one
                    (every seventh added one on two lines), the first lines
                    as in files/dNNNN (made only with --million, or later by
                    run_bench.py --cases million)
  faq/tNNN/         topic directories, three topics each (one cut into parts)
  templates/        the reply templates and the FAQ list
  requests.txt      one request a line: from name, from address, to name, subject
  packets/          the same requests as FTN packets written by crashwrite
                    (one packet per request, as a mailer receives them)

The request *.msg files are not written here: crashmail tosses the packets
into a netmail directory (run_bench.sh), so the server reads exactly the
messages that independent FTN software stored.

Requests for files ask only for files of the "hot" directories d0100, d0200,
..., d1000. Every configuration of the growth runs (10, 100 or 1000
directories) holds these ten, spread evenly through the table, so the same
requests get the same answers whatever the number of directories; only the
%list answer lists more areas. With --spread they ask for files of every
directory in turn instead, as a network asks (for runs against all 1000
directories only).

Texts are code page 866 with CR LF line ends, as the server reads them.
"""
import argparse
import os
import random
import subprocess
import sys

FILES_PER_DIR = 100
MILLION_FILES_PER_DIR = 1000
BIG_FILES_PER_DIR = 10000
BIG_DIRS = (250, 500, 750, 1000)   # the areas of 10,000 files in files1m/
TOPIC_DIRS = 100
HOT_STEP = 100          # every 100th file directory is requested from
MAX_FILE_KB = 64        # MaxFileSize of the benchmark configuration
MAX_TOPIC = 4000        # MaxTopicSize of the benchmark configuration
OUR = "2:5020/9999"

# The reply templates are the example home's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))
from make_home import KVHELP, KVLIST, KVMSG, KVQUEUE, KVTOPIC, KVWRONG  # noqa: E402

WORDS = ("нетмейл узел пойнт сеть зона мейлер тоссер архив программа "
         "документ описание файл список тема ответ запрос письмо").split()


def cp866_crlf(text):
    return text.encode("cp866").replace(b"\n", b"\r\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def sentence(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def file_name(d, j):
    return "f%04d_%02d.txt" % (d, j)


def big_name(d, j):
    return "b%04d_%02d.zip" % (d, j)


def make_file_dirs(work, dirs, rng):
    """100 files per directory; in each, 5 files are larger than MaxFileSize."""
    for d in range(1, dirs + 1):
        base = os.path.join(work, "files", "d%04d" % d)
        os.makedirs(base, exist_ok=True)
        bbs = []
        for j in range(FILES_PER_DIR):
            if j < 5:
                name = big_name(d, j)
                with open(os.path.join(base, name), "wb") as f:
                    f.truncate((MAX_FILE_KB + 10 + j) * 1024)   # sparse
            else:
                name = file_name(d, j)
                size = 200 + (d * 37 + j * 101) % 3000
                with open(os.path.join(base, name), "wb") as f:
                    f.write(b"x" * size)
            desc = sentence(rng, 6)
            bbs.append("%-12s %s" % (name.upper() if j % 3 == 0 else name, desc))
            if j % 10 == 0:
                bbs.append(" " * 13 + "(" + sentence(rng, 4) + ")")
        write(os.path.join(base, "files.bbs"), cp866_crlf("\n".join(bbs) + "\n"))


def extra_name(d, j):
    return "g%04d%04d.da" % (d, j)   # 12 characters, as files.bbs columns take


def make_million_dirs(work, dirs=1000):
    """files1m/dNNNN: each file directory grown to 1000 names. Requests ask
    only for the 100 original files, which keep their descriptions, so a
    run against this tree answers exactly as one against files/."""
    done = os.path.join(work, "files1m", ".complete-2")
    if os.path.exists(done):
        return
    for d in range(1, dirs + 1):
        source = os.path.join(work, "files", "d%04d" % d)
        base = os.path.join(work, "files1m", "d%04d" % d)
        os.makedirs(base, exist_ok=True)
        for name in os.listdir(source):
            if name != "files.bbs" and not os.path.exists(os.path.join(base, name)):
                os.link(os.path.join(source, name), os.path.join(base, name))
        with open(os.path.join(source, "files.bbs"), "rb") as f:
            bbs = f.read()
        extra = []
        count = BIG_FILES_PER_DIR if d in BIG_DIRS else MILLION_FILES_PER_DIR
        for j in range(FILES_PER_DIR, count):
            name = extra_name(d, j)
            os.close(os.open(os.path.join(base, name), os.O_CREAT | os.O_WRONLY, 0o644))
            extra.append("%-12s %s" % (name, "дополнительный файл %d" % j))
            if j % 7 == 0:
                extra.append(" " * 13 + "(вторая строка описания %d)" % j)
        write(os.path.join(base, "files.bbs"), bbs + cp866_crlf("\n".join(extra) + "\n"))
    with open(done, "w"):
        pass


def topic_name(t, k):
    return "t%03d_%d.txt" % (t, k)


def make_topic_dirs(work, rng):
    """Three topics per directory: two short, one cut into three parts."""
    for t in range(1, TOPIC_DIRS + 1):
        for k in range(3):
            lines = []
            target = MAX_TOPIC * 2 + 1500 if k == 2 else 600 + 50 * k
            size = 0
            while size < target:
                line = sentence(rng, 8)
                lines.append(line)
                size += len(line.encode("cp866")) + 2
            write(os.path.join(work, "faq", "t%03d" % t, topic_name(t, k)),
                  cp866_crlf("\n".join(lines) + "\n"))
    faqlist = ["Темы FAQ:"] + ["  %s" % topic_name(t, k)
                               for t in range(1, TOPIC_DIRS + 1, 10) for k in range(3)]
    write(os.path.join(work, "templates", "faqlist.txt"), cp866_crlf("\n".join(faqlist) + "\n"))


def make_templates(work):
    for name, text in (("kvmsg.tpl", KVMSG), ("kvwrong.tpl", KVWRONG), ("kvhelp.tpl", KVHELP),
                       ("kvlist.tpl", KVLIST), ("kvtopic.tpl", KVTOPIC),
                       ("kvqueue.tpl", KVQUEUE)):
        write(os.path.join(work, "templates", name), cp866_crlf(text))


def hot_dirs(dirs):
    return [d for d in range(HOT_STEP, dirs + 1, HOT_STEP)] or [1]


class EveryDir:
    """Directories in turn, d0001 to dNNNN and round again: requests spread
    evenly over all areas."""

    def __init__(self, dirs):
        self.dirs, self.next = dirs, 0

    def choice(self, _unused):
        self.next = self.next % self.dirs + 1
        return self.next


def make_requests(count, dirs, rng, spread=False):
    """(from name, from address, to name, subject) of each request.

    Every sender has its own node number, so a reply names its request."""
    hot = hot_dirs(dirs)
    pick = EveryDir(dirs).choice if spread else rng.choice
    kinds = (["file"] * 46 + ["topic"] * 8 + ["longtopic"] * 7 + ["help"] * 4 +
             ["notfound"] * 14 + ["toobig"] * 5 + ["othernet"] * 7 + ["gate"] * 2 +
             ["notours"] * 2 + ["faqs"] * 2 + ["ver"] * 1 + ["stat"] * 1 + ["badchars"] * 1)
    requests = []
    for i in range(1, count + 1):
        kind = "list" if i % 500 == 250 else rng.choice(kinds)
        name, to, net = "Ivan Petrov %d" % i, "Kelvor" if i % 2 else "FileServer", 5020
        if kind == "file":
            subject = file_name(pick(hot), rng.randrange(5, FILES_PER_DIR))
            if i % 4 == 0:
                subject = subject.upper()
            if i % 5 == 0:
                subject += " please"
        elif kind == "toobig":
            subject = big_name(pick(hot), rng.randrange(0, 5))
        elif kind == "topic":
            subject = topic_name(rng.randrange(1, TOPIC_DIRS + 1), rng.randrange(0, 2))
        elif kind == "longtopic":
            subject = topic_name(rng.randrange(1, TOPIC_DIRS + 1), 2)
        elif kind == "notfound":
            subject = "nothere%05d.zip" % i
        elif kind == "badchars":
            subject = "..\\kelvor.cfg"
        elif kind == "othernet":
            subject, net = file_name(pick(hot), 7), 5030
        elif kind == "gate":
            subject, name = file_name(pick(hot), 8), "user%d <user%d@example.org>" % (i, i)
        elif kind == "notours":
            subject, to = file_name(pick(hot), 9), "Sysop"
        else:
            subject = "%" + kind.upper() if i % 3 == 0 else "%" + kind
        requests.append((name, "2:%d/%d" % (net, i), to, subject))
    return requests


def write_packets(work, requests):
    pkt = os.path.join(work, "packets")
    os.makedirs(pkt, exist_ok=True)
    text = os.path.join(work, "request-text.txt")
    write(text, "Пришлите, пожалуйста.\nСпасибо.\n".encode("cp866"))
    for name, addr, to, subject in requests:
        subprocess.run(["crashwrite", "DIR", pkt, "FROMNAME", name, "FROMADDR", addr,
                        "TONAME", to, "TOADDR", OUR, "SUBJECT", subject, "TEXT", text,
                        "PKTFROMADDR", addr, "PKTTOADDR", OUR],
                       check=True, stdout=subprocess.DEVNULL)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("work")
    p.add_argument("--requests", type=int, default=3000)
    p.add_argument("--dirs", type=int, default=1000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--spread", action="store_true",
                   help="requests for files of every directory in turn, not only the hot ones")
    p.add_argument("--million", action="store_true",
                   help="also grow the file directories to 1000 files (files1m/)")
    a = p.parse_args()
    rng = random.Random(a.seed)
    os.makedirs(a.work, exist_ok=True)
    make_templates(a.work)
    make_file_dirs(a.work, a.dirs, rng)
    make_topic_dirs(a.work, rng)
    requests = make_requests(a.requests, a.dirs, rng, a.spread)
    with open(os.path.join(a.work, "requests.txt"), "w", encoding="utf-8") as f:
        for r in requests:
            f.write("\t".join(r) + "\n")
    write_packets(a.work, requests)
    if a.million:
        make_million_dirs(a.work, a.dirs)
    print("home written to %s: %d file directories, %d topic directories, %d requests"
          % (a.work, a.dirs, TOPIC_DIRS, len(requests)), file=sys.stderr)


if __name__ == "__main__":
    main()
