#!/usr/bin/env python3
"""Lays out the progress dialog's template "INITIALIZER" in the classic DLGTEMPLATE form.

Usage: initializer_dialog.py OUTPUT.bin
All numbers are little-endian, texts UTF-16 with a terminating zero unit, sizes in dialog units.
"""
import struct
import sys

WS_POPUP_CAPTION_SYSMENU_MODALFRAME_SETFONT = 0x80C800C0
ICON_STYLE = 0x50000003       # WS_CHILD | WS_VISIBLE | SS_ICON
STATUS_STYLE = 0x50020000     # WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT
GROUP_BOX_STYLE = 0x50000007  # WS_CHILD | WS_VISIBLE | BS_GROUPBOX
NO_ID = 0xFFFF
STATIC_ATOM = 0x0082
BUTTON_ATOM = 0x0080
ICON_GROUP = 102
STATUS_ID = 1000


def text(value):
    return value.encode("utf-16-le") + b"\0\0"


def atom(value):
    return struct.pack("<HH", 0xFFFF, value)


def align4(data):
    return data + b"\0" * (-len(data) % 4)


def item(style, x, y, width, height, item_id, window_class, title):
    fixed = struct.pack("<IIhhhhH", style, 0, x, y, width, height, item_id)
    return fixed + window_class + title + struct.pack("<H", 0)  # no creation data


def template():
    header = struct.pack("<IIHhhhhHH", WS_POPUP_CAPTION_SYSMENU_MODALFRAME_SETFONT, 0, 3,
                         0, 0, 293, 58, 0, 0)
    header += text("Quorlith Installer") + struct.pack("<H", 8) + text("MS Sans Serif")
    items = [
        item(ICON_STYLE, 28, 20, 20, 20, NO_ID, atom(STATIC_ATOM), atom(ICON_GROUP)),
        item(STATUS_STYLE, 59, 26, 212, 8, STATUS_ID, atom(STATIC_ATOM),
             text("Initializing Setup Script. .   Please Wait.....")),
        item(GROUP_BOX_STYLE, 5, 5, 282, 47, NO_ID, atom(BUTTON_ATOM), text("")),
    ]
    data = align4(header)
    offsets = []
    for index, laid_out in enumerate(items):
        offsets.append(len(data))
        last = index == len(items) - 1
        data += laid_out if last else align4(laid_out)
    assert offsets == [92, 120, 240], offsets
    assert len(data) == 266, len(data)
    return data


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as output:
        output.write(template())
