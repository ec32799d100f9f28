"""Pieces of a server home shared by the black-box scripts: request
messages, the directory lines of kelvor.cfg, and files written in code page
866."""
import os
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
