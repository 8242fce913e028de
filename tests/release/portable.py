"""Reads a portable zip the way the zip tools of Windows users do: an entry's name is the
Info-ZIP Unicode path field's UTF-8 when it has one that matches its header name, the
header name otherwise (UTF-8 when flagged, else the OEM code page of a Chinese system)."""

import struct
import zipfile
import zlib

UNICODE_PATH_FIELD = 0x7075


def header_name(info):
    """The header name's bytes, as stored."""
    if info.flag_bits & 0x800:
        return info.orig_filename.encode("utf-8")
    return info.orig_filename.encode("cp437")


def unicode_path(info):
    """The UTF-8 name of the Unicode path field, or None when there is none."""
    extra = info.extra
    at = 0
    while at + 4 <= len(extra):
        kind, size = struct.unpack_from("<HH", extra, at)
        body = extra[at + 4:at + 4 + size]
        if kind == UNICODE_PATH_FIELD and len(body) >= 5 and body[0] == 1:
            if struct.unpack_from("<I", body, 1)[0] != zlib.crc32(header_name(info)):
                return None  # stale: written for another header name
            return body[5:].decode("utf-8")
        at += 4 + size
    return None


def names(archive):
    """{name a Windows user sees: ZipInfo}."""
    result = {}
    for info in archive.infolist():
        name = unicode_path(info)
        if name is None:
            name = header_name(info).decode("utf-8" if info.flag_bits & 0x800 else "gbk")
        result[name] = info
    return result


def read_all(path):
    """{name: bytes} of the files (not folders) in the zip at PATH."""
    with zipfile.ZipFile(path) as archive:
        return {name: archive.read(info) for name, info in names(archive).items() if not info.is_dir()}
