"""An independent reader of a PE file's resource tree, for the tests."""

import struct


class PeResources:
    """The resource tree of a PE file as {(type, name, language): data}; names are ints or str."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.image = f.read()
        pe = struct.unpack_from("<I", self.image, 0x3C)[0]
        assert self.image[pe:pe + 4] == b"PE\0\0", "not a PE file"
        sections, optional_size = struct.unpack_from("<H12xH", self.image, pe + 6)
        optional = pe + 24
        rva = struct.unpack_from("<I", self.image, optional + 96 + 2 * 8)[0]  # directory 2
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, address, raw_size, raw_offset = struct.unpack_from("<IIII", self.image,
                                                                     table + 40 * i + 8)
            self.sections.append((address, max(size, raw_size), raw_offset))
        self.base = self._offset(rva) if rva else None
        self.entries = {}
        self.places = {}  # key: (file offset of the data entry, file offset of the data)
        if self.base is not None:
            self._walk(0, [])

    def _offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f"rva {rva:#x} outside every section")

    def _name(self, field):
        if field & 0x80000000:
            at = self.base + (field & 0x7FFFFFFF)
            length = struct.unpack_from("<H", self.image, at)[0]
            return self.image[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        return field

    def _walk(self, directory, path):
        named, numbered = struct.unpack_from("<HH", self.image, self.base + directory + 12)
        for i in range(named + numbered):
            field, target = struct.unpack_from("<II", self.image,
                                               self.base + directory + 16 + 8 * i)
            key = path + [self._name(field)]
            if target & 0x80000000:
                self._walk(target & 0x7FFFFFFF, key)
            else:
                data_rva, size = struct.unpack_from("<II", self.image, self.base + target)
                at = self._offset(data_rva)
                self.entries[tuple(key)] = self.image[at:at + size]
                self.places[tuple(key)] = (self.base + target, at)
