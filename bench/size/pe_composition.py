#!/usr/bin/env python3
"""What a Windows x64 executable's bytes are made of: code, the skin resource, other
resources, data and tables, headers, the signature. Standard library only."""

import struct
import sys

SKIN_TYPE, SKIN_ID = "ZIPRES", 147
RESOURCE_TYPES = {3: "icon", 14: "icon group", 16: "version", 24: "manifest"}


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a PE file")
        nt = struct.unpack_from("<I", data, 0x3C)[0]
        if data[nt:nt + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, count, _, symbols_at, symbol_count, optional_size, _) = struct.unpack_from("<HHIIIHH", data, nt + 4)
        optional = nt + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise ValueError("not a 64-bit image")
        self.headers_size = struct.unpack_from("<I", data, optional + 60)[0]
        directories = optional + 112
        self.security_at, self.security_size = struct.unpack_from("<II", data, directories + 4 * 8)
        self.symbols_at = symbols_at
        self.sections = []
        table = optional + optional_size
        strings = symbols_at + 18 * symbol_count
        for i in range(count):
            raw_name, vsize, rva, raw_size, raw_at = struct.unpack_from("<8sIIII", data, table + 40 * i)
            name = raw_name.rstrip(b"\0").decode("ascii", "replace")
            if name.startswith("/") and symbols_at:
                at = strings + int(name[1:])
                name = data[at:data.index(b"\0", at)].decode("ascii", "replace")
            self.sections.append({"name": name, "vsize": vsize, "rva": rva, "raw_size": raw_size, "raw_at": raw_at})

    def section(self, name):
        return next((s for s in self.sections if s["name"] == name), None)

    def resources(self):
        """Bytes of resource data per kind ("skin", or the type's name or number)."""
        rsrc = self.section(".rsrc")
        if not rsrc:
            return {}
        base = rsrc["raw_at"]
        sizes = {}

        def entries(offset):
            named, numbered = struct.unpack_from("<HH", self.data, base + offset + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + offset + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield key, target

        def data_bytes(target):
            if target & 0x80000000:
                return sum(data_bytes(inner) for _, inner in entries(target & 0x7FFFFFFF))
            return struct.unpack_from("<I", self.data, base + target + 4)[0]

        for kind, by_name in entries(0):
            for name, target in entries(by_name & 0x7FFFFFFF):
                label = "skin" if (kind, name) == (SKIN_TYPE, SKIN_ID) else RESOURCE_TYPES.get(kind, str(kind))
                sizes[label] = sizes.get(label, 0) + data_bytes(target)
        return sizes


def composition(path):
    with open(path, "rb") as f:
        data = f.read()
    pe = Pe(data)
    parts = {"code": 0, "skin": 0, "other resources": 0, "data and tables": 0, "debug information": 0,
             "headers": pe.headers_size, "signature": pe.security_size}
    for s in pe.sections:
        if s["name"] == ".text":
            parts["code"] += s["raw_size"]
        elif s["name"] == ".rsrc":
            resources = pe.resources()
            parts["skin"] += resources.get("skin", 0)
            parts["other resources"] += s["raw_size"] - resources.get("skin", 0)
        elif s["name"].startswith(".debug"):
            parts["debug information"] += s["raw_size"]
        else:
            parts["data and tables"] += s["raw_size"]
    accounted = sum(parts.values())
    parts["symbols and padding"] = len(data) - accounted
    return len(data), parts, pe.resources()


if __name__ == "__main__":
    for path in sys.argv[1:]:
        total, parts, resources = composition(path)
        print("%s: %d bytes" % (path, total))
        for name, size in parts.items():
            print("  %-22s %10d  %5.1f %%" % (name, size, 100.0 * size / total))
        print("  resources: " + ", ".join("%s %d" % item for item in sorted(resources.items())))
