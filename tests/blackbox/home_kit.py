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


def directory_settings_paths(root):
    """The host paths of the directories make_directories made, in its order."""
    return [os.path.join(root, d) for d in ("in", "out", "files", "topics", "tmp")]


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


# Where a home can stand and how its kelvor.cfg names its directories. Every
# layout makes the same directories (in, out, files, topics, tmp) and answers
# the same requests; only the place and the written forms differ.
LAYOUTS = [
    "under_root",           # the home is a directory under C:'s root (the host's /)
    "drive_root",           # the home is the root of D: itself, directories as D:\in
    "drive_root_relative",  # the home is the root of D:, directories relative (in)
    "native",               # the home under no mapped drive, native paths in kelvor.cfg
    "symlink",              # drive D: is a symbolic link; the home is D:\home through it
    "letter_case",          # the names on the disk differ in letter case from kelvor.cfg
]

DIRECTORIES = ("in", "out", "files", "topics", "tmp")

# letter_case: the names of the directories on the disk.
_CASED = {"in": "In", "out": "OUT", "files": "Files", "topics": "TOPICS", "tmp": "Tmp"}


class LayoutHome:
    """A home made by layout_home. `home` is the host directory a test runs
    in, `env` the environment the programs need (KELVOR_HOME, KELVOR_DRIVE_X),
    `netmail_in` ... `tmp` the host paths of the directories, `config_dirs`
    the forms kelvor.cfg names them by."""

    def __init__(self, layout, home, env, disk_names, config_dirs):
        self.layout = layout
        self.home = home
        self.env = env
        self._disk = disk_names
        self.config_dirs = config_dirs
        for d in DIRECTORIES:
            os.makedirs(self.path(d), exist_ok=True)
        self.netmail_in = self.path("in")
        self.netmail_out = self.path("out")
        self.files = self.path("files")
        self.topics = self.path("topics")
        self.tmp = self.path("tmp")

    def path(self, relative):
        """The host path of `relative` (its first component one of
        DIRECTORIES or a file of the home, named as the program names it)."""
        parts = relative.replace("\\", "/").split("/")
        parts[0] = self._disk.get(parts[0], parts[0])
        return os.path.join(self.home, *parts)

    def real_paths(self, relative):
        """`path(relative)` and the same through no symbolic link: the two
        forms a trace of the programs may show."""
        p = self.path(relative)
        return sorted({p, os.path.join(os.path.realpath(os.path.dirname(p)),
                                       os.path.basename(p))})

    def _disk_name(self, relative):
        # letter_case: the home's own files (templates, lists, kelvor.cfg)
        # are on the disk in capitals; names inside the directories stay.
        if self.layout == "letter_case" and "/" not in relative.replace("\\", "/"):
            return self.path(relative.upper())
        return self.path(relative)

    def directory_settings(self):
        c = self.config_dirs
        return [
            "NetmailIn=" + c["in"],
            "NetmailOut=" + c["out"],
            "QueueNetmail=" + c["out"],
            "TempPath=" + c["tmp"],
            "FilePath=" + c["files"] + " 'Files'",
            "TopicPath=" + c["topics"],
        ]

    def write_texts(self, texts):
        for name, text in texts.items():
            with open(self._disk_name(name), "wb") as f:
                f.write(text.encode("cp866"))

    def write_bytes(self, relative, data):
        with open(self.path(relative), "wb") as f:
            f.write(data)

    def write_config(self, lines):
        """kelvor.cfg: `lines` and the layout's directory lines."""
        data = "\r\n".join(list(lines) + self.directory_settings()).encode("cp866") + b"\r\n"
        with open(self._disk_name("kelvor.cfg"), "wb") as f:
            f.write(data)

    def environment(self, extra=None):
        """The process environment of a run: the caller's without KELVOR_*
        settings, then the layout's, then `extra`."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("KELVOR_")}
        env.update(self.env)
        env.update(extra or {})
        return env

    def strays(self, request_names):
        """What does not belong in the netmail directories: in NetmailIn
        anything but the requests `request_names`, in NetmailOut anything but
        reply messages (*.msg files) and the staging directory .kelvor."""
        found = []
        for name in os.listdir(self.netmail_in):
            if name not in request_names:
                found.append(os.path.join(self.netmail_in, name))
        for name in os.listdir(self.netmail_out):
            path = os.path.join(self.netmail_out, name)
            if name == ".kelvor" and os.path.isdir(path):
                continue
            if not (name.lower().endswith(".msg") and os.path.isfile(path)):
                found.append(path)
        return found


def layout_home(layout, base_dir):
    """Makes a home of `layout` (one of LAYOUTS) in the empty or missing
    directory `base_dir` and returns its LayoutHome. kelvor.cfg is written by
    LayoutHome.write_config with the layout's directory forms."""
    os.makedirs(base_dir, exist_ok=True)
    dos = {d: "D:\\home\\" + d for d in DIRECTORIES}
    if layout == "under_root":
        # The home the other scripts make: C: is the host's root, the home a
        # directory under it, kelvor.cfg naming the directories by host paths.
        home = os.path.join(base_dir, "home")
        os.makedirs(home)
        return LayoutHome(layout, home, {"KELVOR_HOME": home}, {},
                          dict(zip(DIRECTORIES, directory_settings_paths(home))))
    if layout in ("drive_root", "drive_root_relative"):
        home = os.path.join(base_dir, "drive")
        os.makedirs(home)
        if layout == "drive_root":
            # The home given as a host path: its DOS form is "D:".
            env = {"KELVOR_DRIVE_D": home, "KELVOR_HOME": home}
            dirs = {d: "D:\\" + d for d in DIRECTORIES}
        else:
            # No KELVOR_HOME: the home is the current directory, D:'s root.
            env = {"KELVOR_DRIVE_D": home}
            dirs = {d: d for d in DIRECTORIES}
        return LayoutHome(layout, home, env, {}, dirs)
    if layout == "native":
        # C: is mapped elsewhere, so the home lies under no drive and keeps
        # its host form.
        home = os.path.join(base_dir, "home")
        os.makedirs(home)
        os.makedirs(os.path.join(base_dir, "c"))
        return LayoutHome(layout, home,
                          {"KELVOR_DRIVE_C": os.path.join(base_dir, "c"), "KELVOR_HOME": home},
                          {}, {d: os.path.join(home, d) for d in DIRECTORIES})
    if layout == "symlink":
        real = os.path.join(base_dir, "real")
        os.makedirs(os.path.join(real, "home"))
        link = os.path.join(base_dir, "link")
        os.symlink(real, link)
        # No KELVOR_HOME: the home is the current directory, which the host
        # reports without the link.
        return LayoutHome(layout, os.path.join(link, "home"), {"KELVOR_DRIVE_D": link}, {}, dos)
    if layout == "letter_case":
        home = os.path.join(base_dir, "Home")
        os.makedirs(home)
        return LayoutHome(layout, home, {"KELVOR_DRIVE_D": base_dir, "KELVOR_HOME": "d:\\home"},
                          _CASED, {d: "D:\\HOME\\" + d.upper() for d in DIRECTORIES})
    raise ValueError("no layout %r" % layout)
