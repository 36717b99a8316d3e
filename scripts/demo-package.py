#!/usr/bin/env python3
"""Writes a stand-in Vantorel package for the demo: the project's scripted fake setup
program with an install script appended (the layout tests/fixtures/scripted_setup reads:
image, script, padding, image size u64, script size u64, "VTSCRIPT"). The package
installs into the folder the installer gives it and reports that folder.

Usage: demo-package.py [--size-mib N] FAKE_PACKAGE_EXE TARGET [PRODUCT_EXE]
With PRODUCT_EXE (a Windows path) the installed "Vantorel.exe" is that program, a small
window that says it is the product, and the package asks to open it when finished.
--size-mib pads the package to N MiB (default 4, above the downloaders' 1 MiB floor)."""
import struct
import sys

args = sys.argv[1:]
size_mib = 4
if args[:1] == ["--size-mib"]:
    size_mib = int(args[1])
    args = args[2:]
image_path, target = args[0:2]
product = args[2] if len(args) > 2 else None
image = open(image_path, "rb").read()
lines = ["line Encode=UTF8", "sleep 300"]
for step in range(1, 10):
    lines += ["line Progress=0.%d" % step, "sleep 400"]
    if step == 5:
        lines.append("install")
        if product:
            lines.append("copy " + product + " Vantorel.exe")
lines += ["line InstPath={target}", "line ExePath={target}\\\\Vantorel.exe",
          "line UninstEp={target}\\\\uninst.ep"]
if product:
    lines.append("line StartupStyle=AutoStartup")
lines.append("line State=Success")
script = ("\n".join(lines) + "\n").encode("utf-8")
padding = max(0, size_mib * 1024 * 1024 - len(image) - len(script) - 24)
with open(target, "wb") as out:
    out.write(image + script + bytes(padding) + struct.pack("<QQ", len(image), len(script)) + b"VTSCRIPT")
