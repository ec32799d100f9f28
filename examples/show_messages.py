#!/usr/bin/env python3
"""Shows stored netmail messages (*.msg) in UTF-8: the header fields and the
text, kludge lines marked with ^A, in the order of their numbers.
Usage: show_messages.py FILE..."""
import struct
import sys

ATTRIBUTES = [(1, "Private"), (2, "Crash"), (4, "Received"), (8, "Sent"),
              (16, "FileAttached"), (32, "InTransit"), (64, "Orphan"),
              (128, "KillSent"), (256, "Local")]


def text(field):
    return field.split(b"\0", 1)[0].decode("cp866", "replace")


def show(path):
    data = open(path, "rb").read()
    if len(data) < 190:
        print("%s: %d bytes, too short for a message" % (path, len(data)))
        return
    words = struct.unpack("<13H", data[164:190])
    (_, dest_node, orig_node, _, orig_net, dest_net, dest_zone, orig_zone,
     dest_point, orig_point, _, attribute, _) = words
    attrs = [name for bit, name in ATTRIBUTES if attribute & bit]
    print("=" * 72)
    print("File:     %s (%d bytes)" % (path, len(data)))
    print("From:     %-36s %d:%d/%d.%d" % (text(data[0:36]), orig_zone, orig_net, orig_node, orig_point))
    print("To:       %-36s %d:%d/%d.%d" % (text(data[36:72]), dest_zone, dest_net, dest_node, dest_point))
    print("Subject:  %s" % text(data[72:144]))
    print("Date:     %s" % text(data[144:164]))
    print("Attributes: %d (%s)" % (attribute, ", ".join(attrs)))
    print("-" * 72)
    body = data[190:].split(b"\0", 1)[0]
    for line in body.split(b"\r"):
        print(line.replace(b"\x01", b"^A").replace(b"\n", b"").decode("cp866", "replace"))


def number_order(path):
    base = path.rsplit("/", 1)[-1].split(".", 1)[0]
    return (0, int(base), path) if base.isdigit() else (1, 0, path)


def main():
    for path in sorted(sys.argv[1:], key=number_order):
        show(path)


if __name__ == "__main__":
    main()
