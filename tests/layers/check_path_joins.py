#!/usr/bin/env python3
"""Holds the server to one way of joining a directory and a name: JoinPath
(and HomePath for a name of the configuration). A backslash appended to a
directory by hand, as a character or as a string that starts with it,
writes "D:" + "x" = "D:x": a name in whatever directory is current on D:.

    check_path_joins.py SOURCE_DIR     every .cpp and .h under SOURCE_DIR/server
    check_path_joins.py --planted      the check itself, on a small planted tree

A line that only shows a path (a text of the log) says so with the comment
"shown, not opened" on it or on the line before. Exit code 1 when a join by
hand is found.
"""
import os
import re
import sys
import tempfile

# A backslash appended to a path by hand: as a character, or as a string
# that starts with it (a name following).
BY_HAND = re.compile(r"""\+=?\s*(?:'\\\\'|"\\\\)""")
ALLOWED = "shown, not opened"


def offending(root):
    found = []
    for folder, _, files in os.walk(os.path.join(root, "server")):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                lines = f.read().split("\n")
            for number, line in enumerate(lines, 1):
                previous = lines[number - 2] if number > 1 else ""
                if BY_HAND.search(line) and ALLOWED not in line and ALLOWED not in previous:
                    found.append("%s:%d: %s" % (os.path.relpath(path, root), number,
                                                line.strip()))
    return found


def planted():
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "server", "x"))
        with open(os.path.join(root, "server", "x", "a.cpp"), "w") as f:
            f.write('std::string a = home + "\\\\kelvor.jnl";\n'
                    "std::string b = home; b += '\\\\';\n"
                    'std::string c = JoinPath(home, "kelvor.jnl");\n'
                    'std::string d = text + "\\n";\n'
                    '// shown, not opened\n'
                    'log(dir + "\\\\" + name);\n')
        found = offending(root)
        lines = sorted(int(f.split(":")[1]) for f in found)
        if lines != [1, 2]:
            print("the check found lines %r of the planted file, not [1, 2]" % lines)
            return 1
    print("planted joins found: 2 of 2")
    return 0


def main():
    if sys.argv[1:] == ["--planted"]:
        return planted()
    found = offending(sys.argv[1])
    for line in found:
        print(line)
    print("joins by hand: %d" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
