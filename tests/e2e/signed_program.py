#!/usr/bin/env python3
"""A wrapped program signed by the build (SIGN_CERTIFICATE, SIGN_KEY, SIGN_TIME) with a throwaway
self-signed certificate: osslsigncode accepts the signature, signing again by the README's
command line gives the same bytes, signing left the program's sections alone, and the signed
program passes its payload self-check under Wine and installs the demo.

Usage: signed_program.py --signed EXE --unsigned EXE --certificate PEM --key PEM --sign-time T
                         --support-address ADDR --extra-payloads FILES...
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from setup_outcomes import SCENARIOS, Failures  # noqa: E402
from wine_session import WineSession  # noqa: E402

SETTINGS_MARKER = bytes([0x51, 0x72, 0x4C, 0x77, 0x52, 0x61, 0x50, 0xA5, 0x5A, 0x73, 0x45, 0x74,
                         0x54, 0x69, 0xC3, 0x3C])
FLAGS_OFFSET = 20  # after the marker and the layout number
CHECK_RECORDED = 1


class PeHeader:
    """The fields of a 32-bit program's headers that signing touches."""

    def __init__(self, image):
        optional = struct.unpack_from("<I", image, 0x3C)[0] + 24
        self.size_of_headers = struct.unpack_from("<I", image, optional + 60)[0]
        self.checksum_at = optional + 64
        self.checksum = struct.unpack_from("<I", image, self.checksum_at)[0]
        # The certificate table's entry is a file offset and a size, not a virtual address.
        self.certificates_at, self.certificates_size = struct.unpack_from("<II", image,
                                                                          optional + 96 + 4 * 8)


def pe_checksum(image, checksum_at):
    """The header checksum Windows computes: a 16-bit folded sum of the file's words, the
    checksum field taken as zero, plus the file's length."""
    padded = image[:checksum_at] + b"\0\0\0\0" + image[checksum_at + 4:]
    padded += b"\0" * (len(padded) % 2)
    total = sum(word for (word,) in struct.iter_unpack("<H", padded))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(image)


def verify(path, *options):
    done = subprocess.run(["osslsigncode", "verify", "-in", path, *options], capture_output=True,
                          text=True)
    return done.returncode, done.stdout + done.stderr


def check_verification(failures, args):
    """Trusting the throwaway certificate, the signature verifies; with the system's trust store
    only, the digest still matches but the self-signed signer is not trusted."""
    status, report = verify(args.signed, "-CAfile", args.certificate)
    failures.check(status == 0 and "Signature verification: ok" in report,
                   f"verify with the certificate as trusted failed ({status}):\n{report}")
    status, report = verify(args.signed)
    digests = re.findall(r"(Current|Calculated) message digest\s*:\s*([0-9A-F]+)", report)
    failures.check(len(digests) == 2 and digests[0][1] == digests[1][1],
                   f"the signed digest does not match the program:\n{report}")
    failures.check(status != 0 and "self-signed certificate" in report,
                   f"verify without trusting the throwaway certificate gave ({status}):\n{report}")


def check_reproducible(failures, args, work):
    """The README's command line with the same time gives the build's bytes."""
    again = os.path.join(work, "signed-again.exe")
    subprocess.run(["osslsigncode", "sign", "-certs", args.certificate, "-key", args.key,
                    "-time", args.sign_time, "-in", args.unsigned, "-out", again], check=True,
                   stdout=subprocess.DEVNULL)
    with open(again, "rb") as f, open(args.signed, "rb") as g:
        failures.check(f.read() == g.read(), "signing again with the same time gave other bytes")


def check_only_signature_added(failures, args):
    """Signing appends the certificate table and rewrites the header checksum; the sections, the
    resources and the settings block among them, keep their bytes."""
    with open(args.unsigned, "rb") as f:
        unsigned = f.read()
    with open(args.signed, "rb") as f:
        signed = f.read()
    header = PeHeader(signed)
    failures.check(header.certificates_at >= len(unsigned) and header.certificates_size > 0
                   and header.certificates_at + header.certificates_size == len(signed),
                   "the signed program has no certificate table after its sections")
    failures.check(header.checksum == pe_checksum(signed, header.checksum_at),
                   "the signed program's header checksum is wrong")
    failures.check(PeHeader(unsigned).checksum != header.checksum,
                   "signing left the header checksum as it was")
    headers = header.size_of_headers
    failures.check(signed[headers:len(unsigned)] == unsigned[headers:],
                   "signing changed the program's sections")
    settings = signed.find(SETTINGS_MARKER)
    flags = int.from_bytes(signed[settings + FLAGS_OFFSET:settings + FLAGS_OFFSET + 4], "little")
    failures.check(settings >= 0 and flags & CHECK_RECORDED,
                   "the signed program carries no recorded check value")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    for option in ("--signed", "--unsigned", "--certificate", "--key", "--sign-time",
                   "--support-address"):
        parser.add_argument(option, required=True)
    parser.add_argument("--extra-payloads", nargs="*", default=[])
    args = parser.parse_args()

    failures = Failures()
    check_verification(failures, args)
    with tempfile.TemporaryDirectory(prefix="signed-program.") as work:
        check_reproducible(failures, args, work)
    check_only_signature_added(failures, args)
    scenario_args = argparse.Namespace(program=args.signed, support_address=args.support_address,
                                       extra_payloads=args.extra_payloads, plain_payload=None)
    with WineSession() as session:
        SCENARIOS["success"](session, scenario_args, failures)
    for message in failures.messages:
        print("FAILED:", message)
    if not failures.messages:
        print("signed program: all checks passed")
    return 1 if failures.messages else 0


if __name__ == "__main__":
    sys.exit(main())
