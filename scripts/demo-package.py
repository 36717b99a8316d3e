#!/usr/bin/env python3
"""Writes a stand-in Vantorel package for the demo: the project's scripted fake setup
program with an install script appended (the layout tests/fixtures/scripted_setup reads:
image, script, padding, image size u64, script size u64, "VTSCRIPT"). The package
installs into the folder the installer gives it and reports that folder.

Usage: demo-package.py FAKE_PACKAGE_EXE TARGET [PRODUCT_EXE]
With PRODUCT_EXE (a Windows path) the installed "Vantorel.exe" is that program, a small
window that says it is the product, and the package asks to open it when finished."""
import struct
import sys

image_path, target = sys.argv[1:3]
product = sys.argv[3] if len(sys.argv) > 3 else None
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
padding = max(0, 4 * 1024 * 1024 - len(image) - len(script) - 24)  # above the 1 MiB floor
with open(target, "wb") as out:
    out.write(image + script + bytes(padding) + struct.pack("<QQ", len(image), len(script)) + b"VTSCRIPT")
