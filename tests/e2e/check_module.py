#!/usr/bin/env python3
"""Checks the built bootstrapper as a file: small without its payloads, importing only DLLs that
ship with Windows, carrying exactly its resource inventory, and identical when built twice."""

import argparse
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pe_resources import PeResources  # noqa: E402

MAX_BARE_SIZE = 24 * 1024
# DLLs of Windows itself; a mingw runtime DLL (libstdc++, libgcc, winpthread) must never appear.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "shell32.dll", "advapi32.dll", "msvcrt.dll",
               "gdi32.dll", "ntdll.dll"}
RT_ICON, RT_DIALOG, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 6, 14, 16, 24
ENGLISH_US = 0x0409


def imports(objdump, path):
    listing = subprocess.run([objdump, "-p", path], capture_output=True, text=True, check=True)
    return [name.lower() for name in re.findall(r"DLL Name: (\S+)", listing.stdout)]


class Checks:
    def __init__(self):
        self.failed = []

    def check(self, condition, message):
        print(("ok      " if condition else "FAILED  ") + message)
        if not condition:
            self.failed.append(message)


def check_inventory(checks, path, extra_payloads):
    resources = PeResources(path).entries
    types = {key[0] for key in resources}
    checks.check({key[2] for key in resources} == {ENGLISH_US},
                 f"every resource has language 0x0409: {sorted({k[2] for k in resources})}")
    for banned, what in ((RT_VERSION, "version"), (RT_MANIFEST, "manifest"),
                         (RT_STRING, "string table")):
        checks.check(banned not in types, f"no {what} resource")
    icons = {key[1]: data for key, data in resources.items() if key[0] == RT_ICON}
    checks.check(list(icons) == [1] and len(icons[1]) == 744,
                 f"one icon image, id 1, 744 bytes: {[(k, len(v)) for k, v in icons.items()]}")
    if list(icons) == [1]:
        header = struct.unpack_from("<IiiHH", icons[1])
        checks.check(header == (40, 32, 64, 1, 4), f"icon image is 32x32, 16 colours: {header}")
    groups = {key[1]: data for key, data in resources.items() if key[0] == RT_GROUP_ICON}
    checks.check(list(groups) == [102], f"icon group 102 only: {list(groups)}")
    if list(groups) == [102]:
        # One entry: 32 x 32, 16 colours, one plane, 4 bits per pixel, 744 bytes, image id 1.
        entry = struct.unpack_from("<HHHBBBBHHIH", groups[102])
        checks.check(entry == (0, 1, 1, 32, 32, 16, 0, 1, 4, 744, 1),
                     f"icon group 102 names image 1 of 32x32 in 16 colours: {entry}")
    dialogs = [(key[1], len(data)) for key, data in resources.items() if key[0] == RT_DIALOG]
    checks.check(dialogs == [("INITIALIZER", 266)], f"dialog INITIALIZER of 266 bytes: {dialogs}")
    payloads = sorted(key[1] for key in resources if key[0] == "COMPRESSED")
    expected = sorted(["ZIVEDERAVO.EXE"] + [os.path.basename(p).upper() for p in extra_payloads])
    checks.check(payloads == expected, f"COMPRESSED payloads {payloads}")
    checks.check(types <= {RT_ICON, RT_GROUP_ICON, RT_DIALOG, "COMPRESSED"},
                 f"no other resource types: {sorted(map(str, types))}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--second-build", required=True,
                        help="the same sources and payloads built a second time")
    parser.add_argument("--without-payloads", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--extra-payloads", nargs="+", required=True)
    args = parser.parse_args()

    checks = Checks()
    bare = os.path.getsize(args.without_payloads)
    checks.check(bare <= MAX_BARE_SIZE, f"program without payloads is {bare} bytes "
                 f"(at most {MAX_BARE_SIZE})")
    checks.check(not any(k[0] == "COMPRESSED" for k in PeResources(args.without_payloads).entries),
                 "the program measured carries no payload")
    for path in (args.program, args.without_payloads):
        dlls = imports(args.objdump, path)
        checks.check(bool(dlls) and set(dlls) <= SYSTEM_DLLS,
                     f"{os.path.basename(path)} imports only Windows DLLs: {dlls}")
    check_inventory(checks, args.program, args.extra_payloads)
    with open(args.program, "rb") as first, open(args.second_build, "rb") as second:
        checks.check(first.read() == second.read(), "a second build is byte-identical")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
