#!/usr/bin/env python3
"""What each library costs in an executable, from the GNU linker's map file: the bytes of
code, read-only data, unwind tables and data every input file put into the image.
Standard library only."""

import re
import sys
from collections import defaultdict

# Output section -> column; sections that hold no file bytes (.bss) or that the shipped
# copy strips (.debug_*) are left out.
COLUMNS = {".text": "code", ".rdata": "read-only data", ".pdata": "unwind tables", ".xdata": "unwind tables",
           ".data": "data"}
ORDER = ["code", "read-only data", "unwind tables", "data"]

# (pattern of the input file, library); the first that matches names it.
LIBRARIES = [
    (r"libcurl\.a\(", "curl"),
    (r"libjsoncpp\.a\(", "jsoncpp"),
    (r"lib(stdc\+\+|supc\+\+)\.a\(", "libstdc++"),
    (r"/libz\.a\(", "zlib"),
    (r"liblzma7z\.a\(", "7z decoder"),
    (r"lib(gcc|gcc_eh|mingw32|mingwex|msvcrt|moldname|pthread|winpthread)\.a\(|/crt[^/]*\.o$|/crtbegin\.o$|/crtend\.o$",
     "runtime"),
    (r"^/usr/|/delay_load/", "import tables"),
]


def library_of(path):
    for pattern, name in LIBRARIES:
        if re.search(pattern, path):
            return name
    return "ours"


def costs(map_path):
    """{library: {column: bytes}} for the input sections the image keeps."""
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = text[text.index("Linker script and memory map"):]
    table = defaultdict(lambda: defaultdict(int))
    output = None
    for line in text.splitlines():
        heading = re.match(r"^(\.\S+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+", line)
        if heading:
            output = heading.group(1)
            continue
        # " .text$name  0xADDRESS  0xSIZE  file", the name sometimes on a line of its own.
        entry = re.match(r"^ (?:\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if not entry or output not in COLUMNS or int(entry.group(1), 16) == 0:
            continue
        table[library_of(entry.group(3))][COLUMNS[output]] += int(entry.group(2), 16)
    return table


if __name__ == "__main__":
    table = costs(sys.argv[1])
    rows = sorted(table.items(), key=lambda item: -sum(item[1].values()))
    print("what each library costs (bytes in the image, from %s):" % sys.argv[1])
    print("  %-14s" % "library" + "".join("%15s" % c for c in ORDER) + "%12s" % "total")
    for library, columns in rows + [("all", {c: sum(t[c] for t in table.values()) for c in ORDER})]:
        print("  %-14s" % library + "".join("%15d" % columns.get(c, 0) for c in ORDER) +
              "%12d" % sum(columns.values()))
