"""Pieces of a server home shared by the black-box scripts: request
messages, the directory lines of kelvor.cfg, and files written in code page
866."""
import collections
import os
import re
import struct


def field(text, width):
    data = text.encode("cp866")[:width]
    return data + b"\0" * (width - len(data))


def request(sender, node, subject, date):
    """A request from 1:234/`node` to Files at 1:234/56; `date` is the
    20-byte date field."""
    head = field(sender, 36) + field("Files", 36) + field(subject, 72)
    head += field(date, 20)
    head += struct.pack("<13H", 0, 56, node, 0, 234, 234, 1, 1, 0, 0, 0, 0, 0)
    body = b"\x01INTL 1:234/56 1:234/%d\r\x01MSGID: 1:234/%d 12345678\rPlease.\r" % (node, node)
    return head + body + b"\0"


def make_directories(root):
    for d in ("in", "out", "files", "topics", "tmp"):
        os.makedirs(os.path.join(root, d))


def directory_settings(root):
    """The lines of kelvor.cfg that name the directories make_directories made."""
    return [
        "NetmailIn=" + os.path.join(root, "in"),
        "NetmailOut=" + os.path.join(root, "out"),
        "QueueNetmail=" + os.path.join(root, "out"),
        "TempPath=" + os.path.join(root, "tmp"),
        "FilePath=" + os.path.join(root, "files") + " 'Files'",
        "TopicPath=" + os.path.join(root, "topics"),
    ]


def write_texts(root, texts):
    """Each text of `texts` (name relative to `root`: text) in code page 866."""
    for name, text in texts.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(text.encode("cp866"))


def write_config(root, lines):
    with open(os.path.join(root, "kelvor.cfg"), "wb") as f:
        f.write("\r\n".join(lines).encode("cp866") + b"\r\n")


MSGID = re.compile(rb"(\x01MSGID: [^ \r]+ )[0-9a-f]{8}\r")


def replies(out):
    """Reply messages of the output directory `out`: {to-name: sorted bodies,
    MSGID serials blanked}, and the names of broken ones (too short, or not
    ending with the NUL a whole message ends with)."""
    found = collections.defaultdict(list)
    broken = []
    for name in os.listdir(out):
        path = os.path.join(out, name)
        if not name.lower().endswith(".msg") or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        if len(data) < 191 or not data.endswith(b"\0"):
            broken.append(name)
            continue
        to = data[36:72].split(b"\0")[0].decode("cp866")
        found[to].append(MSGID.sub(rb"\1xxxxxxxx\r", data))
    return {k: sorted(v) for k, v in found.items()}, broken


def count_answers(want, got, counts, where):
    """Adds to `counts` (a Counter) the replies of `want` missing in `got`
    ("lost") and the ones `got` holds beyond them ("doubled"), both
    {to-name: bodies}, printing each with `where`."""
    for sender in sorted(set(want) | set(got)):
        w, g = want.get(sender, []), got.get(sender, [])
        lost = len([b for b in w if b not in g])
        doubled = len(g) - len(w) + lost
        if lost:
            counts["lost"] += lost
            print("lost %d for %s at %s" % (lost, sender, where))
        if doubled > 0:
            counts["doubled"] += doubled
            print("doubled %d for %s at %s" % (doubled, sender, where))
