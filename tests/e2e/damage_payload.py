#!/usr/bin/env python3
"""Writes a copy of a wrapped setup program whose setup payload is damaged.

Usage: damage_payload.py flip-bit|cut-unchecked IN OUT
  flip-bit       one bit in the middle of the payload flipped; the recorded check still stands
  cut-unchecked  the payload's size halved in its resource entry, and the recorded check value
                 removed, as a program without one would be
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pe_resources import PeResources  # noqa: E402

SETTINGS_MARKER = bytes([0x51, 0x72, 0x4C, 0x77, 0x52, 0x61, 0x50, 0xA5, 0x5A, 0x73, 0x45, 0x74,
                         0x54, 0x69, 0xC3, 0x3C])
FLAGS_OFFSET = 20  # after the marker and the layout number


def main():
    kind, source, target = sys.argv[1:4]
    resources = PeResources(source)
    image = bytearray(resources.image)
    key = next(k for k in resources.entries if k[0] == "COMPRESSED" and k[1] == "ZIVEDERAVO.EXE")
    entry_at, data_at = resources.places[key]
    size = len(resources.entries[key])
    if kind == "flip-bit":
        image[data_at + size // 2] ^= 0x08
    elif kind == "cut-unchecked":
        struct.pack_into("<I", image, entry_at + 4, size // 2)
        settings = image.find(SETTINGS_MARKER)
        assert settings >= 0 and image.find(SETTINGS_MARKER, settings + 1) < 0
        struct.pack_into("<I", image, settings + FLAGS_OFFSET, 0)
    else:
        sys.exit(__doc__)
    with open(target, "wb") as f:
        f.write(image)


if __name__ == "__main__":
    main()
