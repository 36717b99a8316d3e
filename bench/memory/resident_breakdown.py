#!/usr/bin/env python3
"""What a Wine program holds in memory at its peak, by kind; for bench/memory/run.

    resident_breakdown.py PROGRAM_NAME OUT

Waits for a process of this Wine prefix ($WINEPREFIX) whose program is PROGRAM_NAME (the
file name of its command line's first word), then follows it until it ends. Under Wine a Windows process is a Linux process sharing its address space, so its
resident memory can be read per mapping from /proc/PID/smaps: whenever the resident total
reaches a new high, the mappings are read again and summed by kind. OUT receives one line
"KIND KIB" per kind at the highest total seen, "threads N" (the threads then), and
"top KIB FILE" for the ten files mapped with the most resident memory then.
"""
import os
import re
import sys
import time

# The first line of each mapping: "START-END PERMISSIONS OFFSET DEVICE INODE [PATH]".
MAPPING = re.compile(r"^[0-9a-f]+-[0-9a-f]+ ")

# Kinds, in the order they are printed; the first rule that matches a mapping wins.
KINDS = [
    ("program", "the program's own image"),
    ("windows-dlls", "Windows DLLs (Wine's PE builtins)"),
    ("unix-libraries", "Wine's Unix side and Linux libraries"),
    ("fonts", "fonts"),
    ("window-surfaces", "window surfaces (X shared memory)"),
    ("other-files", "other mapped files"),
    ("anonymous", "heap, stacks, buffers, pictures"),
]


def kind_of(path, program):
    if not path or path.startswith("[") or path.startswith("anon_inode:"):
        return "anonymous"
    if os.path.basename(path).lower() == program.lower():
        return "program"
    if "/x86_64-windows/" in path or path.lower().endswith((".dll", ".drv", ".exe", ".sys")):
        return "windows-dlls"
    if ".so" in os.path.basename(path) or "/wine/" in path or path.startswith("/usr/bin/"):
        return "unix-libraries"
    if "/fonts/" in path or path.lower().endswith((".ttf", ".ttc", ".otf")):
        return "fonts"
    if path.startswith("/SYSV"):
        return "window-surfaces"
    return "other-files"


def find_process(program, prefix):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                first = f.read().split(b"\0")[0].decode("utf-8", "replace")
            if first.replace("\\", "/").rsplit("/", 1)[-1].lower() != program.lower():
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                environment = f.read().split(b"\0")
            if b"WINEPREFIX=" + prefix.encode() in environment:
                return int(entry)
        except OSError:
            continue
    return None


def resident_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Rss:"):
                return int(line.split()[1])
    return 0


def breakdown(pid, program):
    sums = {kind: 0 for kind, _ in KINDS}
    files = {}
    path = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            if MAPPING.match(line):
                fields = line.split(None, 5)
                path = fields[5].strip() if len(fields) > 5 else ""
            elif line.startswith("Rss:"):
                kib = int(line.split()[1])
                kind = kind_of(path, program)
                sums[kind] += kib
                if kind != "anonymous":
                    files[path] = files.get(path, 0) + kib
    with open(f"/proc/{pid}/status") as f:
        threads = next((int(l.split()[1]) for l in f if l.startswith("Threads:")), 0)
    return sums, threads, sorted(files.items(), key=lambda item: -item[1])[:10]


def main():
    program, out = sys.argv[1], sys.argv[2]
    prefix = os.environ["WINEPREFIX"]
    deadline = time.monotonic() + 120
    pid = None
    while pid is None and time.monotonic() < deadline:
        pid = find_process(program, prefix)
        if pid is None:
            time.sleep(0.02)
    best, best_total, threads, top = None, -1, 0, []
    while pid is not None:
        try:
            total = resident_kib(pid)
            # A new high by at least a page run: reading every mapping costs the machine.
            if total > best_total + 64:
                sums, count, files = breakdown(pid, program)
                if sum(sums.values()) > best_total:
                    best, best_total, threads, top = sums, sum(sums.values()), count, files
        except (OSError, ValueError, StopIteration):
            break
        time.sleep(0.05)
    with open(out, "w") as f:
        for kind, _ in KINDS:
            f.write(f"{kind} {best[kind] if best else 0}\n")
        f.write(f"threads {threads}\n")
        for path, kib in top:
            f.write(f"top {kib} {os.path.basename(path)}\n")


if __name__ == "__main__":
    main()
