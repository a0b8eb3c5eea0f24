#!/usr/bin/env python3
"""lzwpack as installed, wrapping the demo setup program from another folder.

Usage:
  installed_tools.py run-wrapped --native-build DIR --setup EXE --extra-payloads FILES...
  installed_tools.py same-bytes --native-build DIR --windows-build DIR --setup EXE
                     --extra-payloads FILES...

run-wrapped  installs the native build into a temporary prefix, wraps there without --stub, and
             runs the result under Wine: the demo installs, and a provoked fatal message names the
             support address chosen at wrapping.
same-bytes   the Linux tool (twice) and lzwpack.exe installed from the Windows build, under Wine
             with the stub beside it, wrap the same inputs into the same bytes; so does the
             installed Linux tool with the stub shipped with it, built by the native build.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from setup_outcomes import SCENARIOS, Failures  # noqa: E402
from wine_session import WineSession  # noqa: E402

SUPPORT_ADDRESS = "x@y.example"
_SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def install(build, prefix):
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)


def stage_inputs(work, args):
    """Copies of the inputs in a folder of their own; returns wrap's arguments relative to a
    sibling folder, where every tool runs."""
    inputs = os.path.join(work, "inputs")
    os.makedirs(inputs)
    os.makedirs(os.path.join(work, "elsewhere"))
    relative = []
    for path in [args.setup, *args.extra_payloads]:
        shutil.copy(path, inputs)
        relative.append("../inputs/" + os.path.basename(path))
    return [*relative, "--support", SUPPORT_ADDRESS]


def wrap(command, work, output):
    """Runs a wrap command in work/elsewhere; returns the output's bytes, or None on failure."""
    elsewhere = os.path.join(work, "elsewhere")
    done = subprocess.run([*command, "-o", output], cwd=elsewhere, capture_output=True, text=True)
    if done.returncode != 0:
        print(f"FAILED: {' '.join(command)} exited with {done.returncode}: {done.stderr.strip()}")
        return None
    with open(os.path.join(elsewhere, output), "rb") as f:
        return f.read()


def run_wrapped(args, work, failures):
    prefix = os.path.join(work, "prefix")
    install(args.native_build, prefix)
    wrapped = wrap([os.path.join(prefix, "bin", "lzwpack"), "wrap", *stage_inputs(work, args)],
                   work, "setup.exe")
    failures.check(wrapped is not None, "the installed lzwpack did not wrap")
    if wrapped is None:
        return
    scenario_args = argparse.Namespace(program=os.path.join(work, "elsewhere", "setup.exe"),
                                       support_address=SUPPORT_ADDRESS,
                                       extra_payloads=args.extra_payloads, plain_payload=None)
    for scenario in ("success", "folder-is-a-file"):
        with WineSession() as session:
            SCENARIOS[scenario](session, scenario_args, failures)


def same_bytes(args, work, failures):
    windows_prefix = os.path.join(work, "windows-prefix")
    install(args.windows_build, windows_prefix)
    tool_exe = os.path.join(windows_prefix, "bin", "lzwpack.exe")
    stub = os.path.join(windows_prefix, "bin", "setup-stub.exe")
    failures.check(os.path.isfile(tool_exe) and os.path.isfile(stub),
                   "the Windows install lacks lzwpack.exe or setup-stub.exe beside it")
    wrap_arguments = stage_inputs(work, args)
    linux = [os.path.join(args.native_build, "bin", "lzwpack"), "wrap", *wrap_arguments,
             "--stub", stub]
    first = wrap(linux, work, "linux-1.exe")
    second = wrap(linux, work, "linux-2.exe")
    under_wine = wrap([os.path.join(_SCRIPTS, "wine-run"), tool_exe, "wrap", *wrap_arguments],
                      work, "wine.exe")
    failures.check(first is not None and first[:2] == b"MZ", "the Linux tool wrote no program")
    failures.check(first == second, "two runs of the Linux tool gave different bytes")
    failures.check(first == under_wine,
                   "lzwpack.exe under Wine gave other bytes than the Linux tool")
    native_prefix = os.path.join(work, "native-prefix")
    install(args.native_build, native_prefix)
    installed = wrap([os.path.join(native_prefix, "bin", "lzwpack"), "wrap", *wrap_arguments],
                     work, "installed.exe")
    failures.check(installed == under_wine, "the installed Linux tool, with the stub shipped "
                   "with it, gave other bytes than lzwpack.exe with the Windows build's stub")


COMMANDS = {"run-wrapped": run_wrapped, "same-bytes": same_bytes}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=sorted(COMMANDS))
    parser.add_argument("--native-build", required=True, help="the native build, built")
    parser.add_argument("--windows-build", help="the Windows build, built")
    parser.add_argument("--setup", required=True, help="the setup program to wrap")
    parser.add_argument("--extra-payloads", nargs="*", default=[])
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.native_build, "bin", "lzwpack")):
        print(f"FAILED: no native lzwpack in {args.native_build}; build the native preset first")
        return 1

    failures = Failures()
    work = tempfile.mkdtemp(prefix="installed-tools.")
    try:
        COMMANDS[args.command](args, work, failures)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for message in failures.messages:
        print("FAILED:", message)
    if not failures.messages:
        print(f"{args.command}: all checks passed")
    return 1 if failures.messages else 0


if __name__ == "__main__":
    sys.exit(main())
