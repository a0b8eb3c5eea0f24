#!/usr/bin/env python3
"""End-to-end outcomes of setup.exe under Wine: one scenario per run, each in a fresh prefix.

Usage: setup_outcomes.py SCENARIO --support-address ADDR --program EXE [options]
Each scenario prepares the prefix, runs the program (its message boxes are traced and answered),
and checks the boxes (text, caption, flags, owner), the exit code, what is left on the drive
and what is left in the machine registry.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_session import WineSession, windows_of, windows_path  # noqa: E402

VENDOR_KEY = "Quorlith"  # below HKLM\Software
REGISTRATION_KEY = VENDOR_KEY + r"\NOVRASKwyxicon\Registration"
INSTALLATION_KEY = VENDOR_KEY + r"\NOVRASKwyxicon\Installation"

# The fatal messages: headline, caption and flags, by the number of their code.
MESSAGES = {
    1: ("Cannot create working folder", "Terminal Error", 0x00),
    2: ("Initial Window Creation Failed", "Terminal Error", 0x00),
    3: ("Cannot create working folder", "Terminal Error", 0x00),
    4: ("Decompressor Failed!", "ERROR", 0x30),
    5: ("File Failure!", "ERROR", 0x30),
    6: ("File Failure!", "ERROR", 0x30),
    7: ("Launch Failed!", "Error", 0x30),
}


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)

    def equal(self, actual, expected, what):
        self.check(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")


def expected_text(code, address):
    return f"{MESSAGES[code][0]}\n\nFor Assistance: Contact {address} - Report ERROR: INS{code:03d}"


def check_boxes(failures, run, codes, address):
    """The run showed exactly the fatal messages of codes, in order."""
    failures.equal([b.text[-6:] for b in run.boxes], [f"INS{c:03d}" for c in codes],
                   "message boxes shown")
    for box, code in zip(run.boxes, codes):
        failures.equal(box.text, expected_text(code, address), f"text of INS{code:03d}")
        failures.check("\r" not in box.text, f"INS{code:03d} holds a carriage return")
        failures.equal(box.caption, MESSAGES[code][1], f"caption of INS{code:03d}")
        failures.equal(box.flags, MESSAGES[code][2], f"flags of INS{code:03d}")
        owned = box.owner != 0
        failures.equal(owned, code == 7, f"INS{code:03d} owned by the progress dialog")


def vendor_keys(session):
    """The keys at and below HKLM\\Software\\Quorlith, named from the vendor's key down."""
    software = session.software_key() + "\\"
    return {name[len(software):]: values
            for name, values in session.registry_keys(software + VENDOR_KEY).items()}


def check_no_vendor_keys(failures, session):
    failures.equal(sorted(vendor_keys(session)), [], r"keys left under HKLM\Software\Quorlith")


def check_temp_setting_only(failures, session):
    """Setting 1 stays "true" when the sequence made the folder; setting 0 was never written."""
    keys = vendor_keys(session)
    failures.equal(keys.get(REGISTRATION_KEY), {"Temp": '"true"'}, "values of " + REGISTRATION_KEY)
    failures.check(INSTALLATION_KEY not in keys, "setting 0 was written: " + INSTALLATION_KEY)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# Scenarios: each returns nothing and records what it found wrong in failures.

def success(session, args, failures):
    run = session.run(args.program)
    failures.equal(run.exit_code, 0, "exit code")
    check_boxes(failures, run, [], args.support_address)
    failures.equal(run.dialogs_created, 1, "progress dialogs created")
    failures.check(not os.path.lexists(session.drive_c("ZENTTEMP")), "c:\\ZENTTEMP left behind")
    check_no_vendor_keys(failures, session)
    check_demo_installed(failures, session, args)


def check_demo_installed(failures, session, args):
    """The demo setup program ran with INSTALL, found setup.exe and expanded the payloads."""
    log_path = session.drive_c("QuorlithDemo", "install.log")
    if not os.path.isfile(log_path):
        failures.check(False, "the demo setup program wrote no c:\\QuorlithDemo\\install.log")
        return
    log = read(log_path).decode("utf-8").split("\r\n")
    failures.check(log[0].startswith("command line: ") and log[0].endswith(" INSTALL")
                   and "ZivEderavo.exe" in log[0], f"logged command line: {log[0]!r}")
    failures.equal(log[1].lower(), "bootstrapper: " + windows_path(args.program).lower(),
                   "logged bootstrapper path")
    logged = sorted(line for line in log if line.startswith("file: "))
    expected = sorted(f"file: {os.path.basename(p).upper()} {os.path.getsize(p)}"
                      for p in args.extra_payloads)
    failures.equal(logged, expected, "logged files")
    for payload in args.extra_payloads:
        installed = session.drive_c("QuorlithDemo", os.path.basename(payload).upper())
        failures.check(os.path.isfile(installed) and read(installed) == read(payload),
                       f"{installed} differs from {payload}")


def second_instance(session, args, failures):
    first = session.start(args.program)
    process = first[0]
    deadline = time.monotonic() + 30
    while not windows_of(process.pid, "^Quorlith Installer$") and time.monotonic() < deadline:
        time.sleep(0.2)
    failures.check(time.monotonic() < deadline, "the first instance showed no progress dialog")
    second = session.finish(session.start(args.program), timeout=30)
    failures.equal(second.exit_code, 0, "exit code of the second instance")
    failures.check("RelayInclude" in second.trace, "the second instance ran untraced")
    failures.equal(second.dialogs_created, 0, "dialogs created by the second instance")
    check_boxes(failures, second, [], args.support_address)
    # Wine needs about a second to start a process; a second instance that went on would create
    # the dialog and hold it for 2 s before anything else.
    failures.check(second.seconds < 3 + startup_seconds(session),
                   f"the second instance took {second.seconds:.1f} s to end")
    failures.check(process.poll() is None, "the first instance ended before the second did")
    first_run = session.finish(first)
    session.wait_for_wineserver()
    failures.equal(first_run.exit_code, 0, "exit code of the first instance")
    check_no_vendor_keys(failures, session)
    failures.check(os.path.isfile(session.drive_c("QuorlithDemo", "install.log")),
                   "the first instance's setup program did not run")


def startup_seconds(session):
    """How long Wine takes to start and end a trivial program in this prefix."""
    began = time.monotonic()
    session.finish(session.start("cmd", "/c", "exit"), timeout=30, answer_boxes=False)
    return time.monotonic() - began


def dialog_missing(session, args, failures):
    """A program without its dialog template: INS002, and nothing else is touched."""
    run = session.run(args.program)
    failures.equal(run.exit_code, 2, "exit code")
    check_boxes(failures, run, [2], args.support_address)
    failures.check(not os.path.lexists(session.drive_c("ZENTTEMP")), "c:\\ZENTTEMP was made")
    check_no_vendor_keys(failures, session)


def folder_is_a_file(session, args, failures):
    path = session.drive_c("ZENTTEMP")
    content = b"a file where the working folder should be\n"
    with open(path, "wb") as f:
        f.write(content)
    run = session.run(args.program)
    failures.equal(run.exit_code, 3, "exit code")
    check_boxes(failures, run, [3], args.support_address)
    failures.check(os.path.isfile(path) and read(path) == content, "c:\\ZENTTEMP was changed")
    check_no_vendor_keys(failures, session)


def folder_cannot_be_made(session, args, failures):
    path = session.drive_c("ZENTTEMP")
    os.symlink("/nonexistent/e2e-working-folder", path)  # dangling: no folder can be made there
    run = session.run(args.program)
    failures.equal(run.exit_code, 1, "exit code")
    check_boxes(failures, run, [1], args.support_address)
    failures.check(os.path.islink(path) and not os.path.exists(path),
                   "the dangling link c:\\ZENTTEMP was changed")
    check_no_vendor_keys(failures, session)


def destination_cannot_be_made(session, args, failures):
    os.makedirs(session.drive_c("ZENTTEMP", "ZivEderavo.exe"))
    run = session.run(args.program)
    failures.equal(run.exit_code, 6, "exit code")
    check_boxes(failures, run, [6], args.support_address)
    failures.check(os.path.isdir(session.drive_c("ZENTTEMP", "ZivEderavo.exe")),
                   "the folder c:\\ZENTTEMP\\ZivEderavo.exe was changed")
    check_no_vendor_keys(failures, session)  # the folder was there already: setting 1 unwritten


def payload_missing(session, args, failures):
    run = session.run(args.program)
    failures.equal(run.exit_code, 5, "exit code")
    check_boxes(failures, run, [5], args.support_address)
    expanded = session.drive_c("ZENTTEMP", "ZivEderavo.exe")
    failures.check(os.path.isfile(expanded) and os.path.getsize(expanded) == 0,
                   "c:\\ZENTTEMP\\ZivEderavo.exe is not left empty")
    check_temp_setting_only(failures, session)


def nothing_opens(session, args, failures):
    """Neither the payload nor the destination opens: both messages, in the order of the steps."""
    os.makedirs(session.drive_c("ZENTTEMP", "ZivEderavo.exe"))
    run = session.run(args.program)
    failures.equal(run.exit_code, 5, "exit code")
    check_boxes(failures, run, [5, 6], args.support_address)
    check_no_vendor_keys(failures, session)


def folder_exists_with_files(session, args, failures):
    """An existing working folder is used as it is, and stays with what else it holds."""
    other = session.drive_c("ZENTTEMP", "other.txt")
    os.makedirs(os.path.dirname(other))
    with open(other, "wb") as f:
        f.write(b"kept\n")
    run = session.run(args.program)
    failures.equal(run.exit_code, 0, "exit code")
    check_boxes(failures, run, [], args.support_address)
    failures.equal(run.dialogs_created, 1, "progress dialogs created")
    failures.equal(sorted(os.listdir(session.drive_c("ZENTTEMP"))), ["other.txt"],
                   "what c:\\ZENTTEMP holds afterwards")
    failures.check(read(other) == b"kept\n", "c:\\ZENTTEMP\\other.txt was changed")
    check_no_vendor_keys(failures, session)
    check_demo_installed(failures, session, args)


def payload_damaged(session, args, failures):
    run = session.run(args.program)
    failures.equal(run.exit_code, 4, "exit code")
    check_boxes(failures, run, [4], args.support_address)
    expanded = session.drive_c("ZENTTEMP", "ZivEderavo.exe")
    failures.check(os.path.isfile(expanded), "the partly expanded file is gone")
    if args.plain_payload and os.path.isfile(expanded):
        written, whole = read(expanded), read(args.plain_payload)
        failures.check(0 < len(written) < len(whole) and whole.startswith(written),
                       f"the partly expanded file ({len(written)} bytes) is not a beginning of "
                       f"the setup program ({len(whole)} bytes)")
    failures.check(not os.path.exists(session.drive_c("QuorlithDemo")),
                   "the damaged setup program was started")
    check_temp_setting_only(failures, session)


def payload_fails_check(session, args, failures):
    """A payload that fails its recorded check is never expanded, let alone started."""
    run = session.run(args.program)
    failures.equal(run.exit_code, 4, "exit code")
    check_boxes(failures, run, [4], args.support_address)
    expanded = session.drive_c("ZENTTEMP", "ZivEderavo.exe")
    failures.check(os.path.isfile(expanded) and os.path.getsize(expanded) == 0,
                   "c:\\ZENTTEMP\\ZivEderavo.exe is not left empty")
    failures.check(not os.path.exists(session.drive_c("QuorlithDemo")),
                   "the damaged setup program was started")
    check_temp_setting_only(failures, session)


def payload_not_a_program(session, args, failures):
    run = session.run(args.program)
    failures.equal(run.exit_code, 7, "exit code")
    check_boxes(failures, run, [7], args.support_address)
    failures.check(not os.path.lexists(session.drive_c("ZENTTEMP")),
                   "c:\\ZENTTEMP left behind after the failed launch")
    check_no_vendor_keys(failures, session)


SCENARIOS = {
    "success": success,
    "second-instance": second_instance,
    "folder-is-a-file": folder_is_a_file,
    "folder-cannot-be-made": folder_cannot_be_made,
    "destination-cannot-be-made": destination_cannot_be_made,
    "dialog-missing": dialog_missing,
    "folder-exists-with-files": folder_exists_with_files,
    "payload-missing": payload_missing,
    "nothing-opens": nothing_opens,
    "payload-damaged": payload_damaged,
    "payload-fails-check": payload_fails_check,
    "payload-not-a-program": payload_not_a_program,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--program", required=True, help="the setup.exe to run")
    parser.add_argument("--support-address", required=True)
    parser.add_argument("--extra-payloads", nargs="*", default=[],
                        help="the further payloads the program carries (success scenarios)")
    parser.add_argument("--plain-payload", help="the setup program before compression")
    args = parser.parse_args()

    failures = Failures()
    with WineSession() as session:
        SCENARIOS[args.scenario](session, args, failures)
    for message in failures.messages:
        print("FAILED:", message)
    if not failures.messages:
        print(f"{args.scenario}: all checks passed")
    return 1 if failures.messages else 0


if __name__ == "__main__":
    sys.exit(main())
