#!/usr/bin/env python3
"""Runs a wrapped fixture under Wine: the program finds each added resource by name through the
Windows API, with the right size and byte sum, and its own dialog and icon as before. The stub
itself, asked the same, must fail, so that the program's check is known to look.

Usage: run_under_wine.py ADD_COMPRESSED_RESOURCES STUB WINE_RUN"""
import os
import random
import subprocess
import sys
import tempfile

TOOL, STUB, WINE_RUN = sys.argv[1:4]
FIRST_MISSING = 12  # the fixture's exit code when its first named resource is not found


def main():
    rng = random.Random(9)
    payloads = {"ZIVEDERAVO.EXE": bytes(rng.getrandbits(8) for _ in range(300001)),
                "b.dat": b"lower case name", "C.DAT": b"", "_X": b"after the letters"}
    with tempfile.TemporaryDirectory() as work:
        arguments, expectations = [], []
        for name, content in payloads.items():
            path = os.path.join(work, name + ".in")
            with open(path, "wb") as file:
                file.write(content)
            arguments.append(f"{name}={path}")
            expectations.append(f"{name}:{len(content)}:{sum(content)}")
        wrapped = os.path.join(work, "wrapped.exe")
        subprocess.run([TOOL, STUB, wrapped] + arguments, check=True)
        outcomes = {program: subprocess.run([WINE_RUN, program] + expectations).returncode
                    for program in (wrapped, STUB)}
    print(f"wrapped program: exit {outcomes[wrapped]} (0 expected); "
          f"stub: exit {outcomes[STUB]} ({FIRST_MISSING} expected)")
    return 0 if outcomes == {wrapped: 0, STUB: FIRST_MISSING} else 1


sys.exit(main())
