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
