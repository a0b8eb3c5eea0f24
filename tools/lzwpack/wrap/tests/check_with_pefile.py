#!/usr/bin/env python3
"""Reads a program wrapped by add_compressed_resources back with pefile, a reader of its own:
every old and new resource with its bytes, the lookup order of each directory, the section table,
SizeOfImage, SizeOfInitializedData, the moved base relocations and the header checksum; and the
same inputs wrapped twice give the same bytes.

Usage: check_with_pefile.py ADD_COMPRESSED_RESOURCES STUB"""
import os
import random
import subprocess
import sys
import tempfile

import pefile

TOOL, STUB = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def align(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def resources(pe):
    """{(type, name, language): bytes}, names as str and ids as int, in the tree's order."""
    found = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            for language in name_entry.directory.entries:
                data = language.data.struct
                key = (str(type_entry.name) if type_entry.name else type_entry.id,
                       str(name_entry.name) if name_entry.name else name_entry.id, language.id)
                found[key] = pe.get_data(data.OffsetToData, data.Size)
    return found


def lookup_order(entries):
    """Named entries first by their upper-case form, then ids ascending."""
    return [(0, str(e.name).upper(), 0) if e.name else (1, "", e.id) for e in entries]


def check_order(directory, where):
    order = lookup_order(directory.entries)
    check(order == sorted(order), f"{where}: entries out of lookup order: {order}")
    for entry in directory.entries:
        if hasattr(entry, "directory"):
            check_order(entry.directory, f"{where}/{entry.name or entry.id}")


def initialized_data_sum(pe):
    """As the linker sums it: aligned raw sizes of the sections with initialised data."""
    alignment = pe.OPTIONAL_HEADER.FileAlignment
    return sum(align(s.SizeOfRawData, alignment) for s in pe.sections if s.Characteristics & 0x40)


def section(pe, name):
    return next(s for s in pe.sections if s.Name.rstrip(b"\0") == name)


def relocation_blocks(pe):
    return [(b.struct.VirtualAddress, [(e.rva, e.type) for e in b.entries])
            for b in pe.DIRECTORY_ENTRY_BASERELOC]


def main():
    with tempfile.TemporaryDirectory() as work:
        return check_wrapped(work)


def check_wrapped(work):
    rng = random.Random(8)
    payloads = {  # sizes that leave the next datum unaligned, an empty one, mixed case
        "ZIVEDERAVO.EXE": b"MZ" + bytes(rng.getrandbits(8) for _ in range(70001)),
        "README.TXT": b"Read me first.\n" * 9,
        "EMPTY.BIN": b"",
        "b.dat": bytes(rng.getrandbits(8) for _ in range(4099)),
    }
    arguments = []
    for name, content in payloads.items():
        path = os.path.join(work, name + ".in")
        with open(path, "wb") as file:
            file.write(content)
        arguments.append(f"{name}={path}")
    outputs = [os.path.join(work, f"wrapped{run}.exe") for run in (1, 2)]
    for output in outputs:
        subprocess.run([TOOL, STUB, output] + arguments, check=True)
    with open(outputs[0], "rb") as first, open(outputs[1], "rb") as second:
        check(first.read() == second.read(), "two runs gave different bytes")

    stub = pefile.PE(STUB)
    wrapped = pefile.PE(outputs[0])
    check(not wrapped.get_warnings(), f"pefile warns: {wrapped.get_warnings()}")
    expected = resources(stub)
    check(len(expected) == 3, f"the stub should have a dialog and an icon: {list(expected)}")
    for name, content in payloads.items():  # names are stored in upper case
        expected[("COMPRESSED", name.upper(), 0x0409)] = content
    found = resources(wrapped)
    check(set(found) == set(expected), f"resources {sorted(map(str, found))}")
    for key, content in expected.items():
        check(found.get(key) == content, f"{key}: wrong bytes")
    check_order(wrapped.DIRECTORY_ENTRY_RESOURCE, "root")
    for type_entry in wrapped.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            for language in name_entry.directory.entries:
                check(language.data.struct.OffsetToData % 8 == 0, f"{name_entry.name} unaligned")

    header = wrapped.OPTIONAL_HEADER
    rsrc, reloc = section(wrapped, b".rsrc"), section(wrapped, b".reloc")
    old_rsrc, old_reloc = section(stub, b".rsrc"), section(stub, b".reloc")
    directory = header.DATA_DIRECTORY
    check(wrapped.sections[-2:] == [rsrc, reloc], "the resources and relocations end the image")
    check(directory[2].VirtualAddress == rsrc.VirtualAddress, "resource directory address")
    check(directory[2].Size == rsrc.Misc_VirtualSize, "resource directory size")
    check(rsrc.PointerToRawData == old_rsrc.PointerToRawData, "resource section moved in the file")
    check(rsrc.SizeOfRawData == align(rsrc.Misc_VirtualSize, header.FileAlignment),
          "resource raw size")
    check(reloc.VirtualAddress == align(rsrc.VirtualAddress + rsrc.Misc_VirtualSize,
                                        header.SectionAlignment), "relocation address")
    check(reloc.PointerToRawData == rsrc.PointerToRawData + rsrc.SizeOfRawData,
          "relocation file offset")
    check(directory[5].VirtualAddress == reloc.VirtualAddress, "relocation directory address")
    check(directory[5].Size == stub.OPTIONAL_HEADER.DATA_DIRECTORY[5].Size,
          "relocation directory size")
    check(reloc.get_data() == old_reloc.get_data(), "relocation bytes")
    check(relocation_blocks(wrapped) == relocation_blocks(stub), "relocation entries")
    check(header.SizeOfImage == align(reloc.VirtualAddress + reloc.Misc_VirtualSize,
                                      header.SectionAlignment), "SizeOfImage")
    check(stub.OPTIONAL_HEADER.SizeOfInitializedData == initialized_data_sum(stub),
          "the linker's SizeOfInitializedData is the sum of aligned raw sizes")
    check(header.SizeOfInitializedData == initialized_data_sum(wrapped), "SizeOfInitializedData")
    check(len(wrapped.__data__) == reloc.PointerToRawData + reloc.SizeOfRawData, "file length")
    check(header.CheckSum == wrapped.generate_checksum(),
          f"checksum {header.CheckSum:#x}, pefile {wrapped.generate_checksum():#x}")
    check(wrapped.get_data(rsrc.VirtualAddress + rsrc.Misc_VirtualSize,
                           rsrc.SizeOfRawData - rsrc.Misc_VirtualSize).count(0)
          == rsrc.SizeOfRawData - rsrc.Misc_VirtualSize, "padding after the resources is zero")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


sys.exit(main())
