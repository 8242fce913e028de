"""What the release tests read from a Windows executable: the machine it is
built for, whether it still carries symbols, and its version record."""

import re
import struct

MACHINE_I386 = 0x14C
MACHINE_AMD64 = 0x8664
# VS_FIXEDFILEINFO starts with this signature.
FIXED_FILE_INFO = struct.pack("<I", 0xFEEF04BD)


class NotPE(ValueError):
    pass


def _coff_header(data):
    if data[:2] != b"MZ" or len(data) < 0x40:
        raise NotPE("no MZ header")
    at = struct.unpack_from("<I", data, 0x3C)[0]
    if data[at:at + 4] != b"PE\0\0":
        raise NotPE("no PE signature")
    machine, sections, _stamp, symbols_at, symbols = struct.unpack_from("<HHIII", data, at + 4)
    return machine, symbols_at, symbols


def machine(data):
    return _coff_header(data)[0]


def has_symbols(data):
    # A stripped i686 image may keep a pointer to an empty symbol table.
    return _coff_header(data)[2] != 0


def file_version(data):
    """The file version of the version record as 'a.b.c.d', or None."""
    at = data.find(FIXED_FILE_INFO)
    if at < 0:
        return None
    most, least = struct.unpack_from("<II", data, at + 8)
    return "%d.%d.%d.%d" % (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


# The first string table of the version record: its key is the language and code page
# in hex, e.g. 080404b0.
_STRING_TABLE = re.compile("StringFileInfo\0".encode("utf-16-le") + rb"(?:\0\0)*.{6}((?:[0-9A-Fa-f]\0){8})",
                           re.DOTALL)


def version_language(data):
    """The language id of the version record's first string table, or None."""
    found = _STRING_TABLE.search(data)
    return int(found.group(1).decode("utf-16-le")[:4], 16) if found else None


# ---------------------------------------------------------------- directories

_RT_MANIFEST = 24
_IMPORT_DIRECTORY, _RESOURCE_DIRECTORY = 1, 2


def _layout(data):
    """(data directories [(rva, size)], sections [(rva, size, file offset)], pointer size)."""
    _coff_header(data)
    at = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, at + 6)
    optional = at + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    if magic not in (0x10B, 0x20B):
        raise NotPE("unknown optional header %#x" % magic)
    wide = magic == 0x20B
    directories_at = optional + (112 if wide else 96)
    count = struct.unpack_from("<I", data, directories_at - 4)[0]
    directories = [struct.unpack_from("<II", data, directories_at + 8 * i) for i in range(min(count, 16))]
    table = optional + optional_size
    found = []
    for i in range(sections):
        virtual_size, rva, raw_size, raw_at = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        found.append((rva, max(virtual_size, raw_size), raw_at))
    return directories, found, 8 if wide else 4


def _offset(sections, rva):
    for start, size, raw_at in sections:
        if start <= rva < start + size:
            return raw_at + rva - start
    raise NotPE("address %#x lies in no section" % rva)


def _c_string(data, at):
    return data[at:data.index(b"\0", at)].decode("ascii")


def manifest(data):
    """The bytes of the first application manifest in the resources, or None."""
    directories, sections, _ = _layout(data)
    rva, size = directories[_RESOURCE_DIRECTORY] if len(directories) > _RESOURCE_DIRECTORY else (0, 0)
    if not rva or not size:
        return None
    root = _offset(sections, rva)

    def entries(table):
        named, numbered = struct.unpack_from("<HH", data, table + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, table + 16 + 8 * i)
            yield name, target

    for name, target in entries(root):
        if name != _RT_MANIFEST or not target & 0x80000000:
            continue
        table = root + (target & 0x7FFFFFFF)
        # type, then name, then language: the first of each.
        for _ in range(2):
            _, target = next(entries(table))
            if not target & 0x80000000:
                break
            table = root + (target & 0x7FFFFFFF)
        if target & 0x80000000:
            return None
        entry_rva, entry_size = struct.unpack_from("<II", data, root + target)
        at = _offset(sections, entry_rva)
        return data[at:at + entry_size]
    return None


def imports(data):
    """{lower-case DLL name: set of function names} imported by name (ordinals as '#n')."""
    directories, sections, pointer = _layout(data)
    rva, size = directories[_IMPORT_DIRECTORY] if len(directories) > _IMPORT_DIRECTORY else (0, 0)
    found = {}
    if not rva or not size:
        return found
    at = _offset(sections, rva)
    ordinal_flag = 1 << (8 * pointer - 1)
    while True:
        lookup, _, _, name_rva, address = struct.unpack_from("<IIIII", data, at)
        if not name_rva:
            return found
        names = found.setdefault(_c_string(data, _offset(sections, name_rva)).lower(), set())
        thunk = _offset(sections, lookup or address)
        while True:
            value = struct.unpack_from("<Q" if pointer == 8 else "<I", data, thunk)[0]
            if not value:
                break
            names.add("#%d" % (value & 0xFFFF) if value & ordinal_flag else _c_string(data, _offset(sections, value) + 2))
            thunk += pointer
        at += 20
