#!/usr/bin/env python3
"""Writes a portable zip: the folder FOLDER (its name and every file in it,
sorted) as the zip's one top folder.

    make-zip.py OUT.zip FOLDER

Names are stored as GBK, which is how the zip tools of a Chinese Windows
system (Explorer's compressed folders among them) read names without the
UTF-8 flag, with the Info-ZIP Unicode path field beside them for tools that
read UTF-8 (7-Zip, WinRAR, unzip). Times are the files' own, so the same
files give the same zip."""

import os
import struct
import sys
import zipfile
import zlib

UNICODE_PATH_FIELD = 0x7075


class GbkNamedEntry(zipfile.ZipInfo):
    """An entry whose header name is GBK bytes without the UTF-8 flag."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("gbk"), self.flag_bits & ~0x800


def entry(name, source):
    info = GbkNamedEntry.from_file(source, name)
    info.compress_type = zipfile.ZIP_STORED if info.is_dir() else zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS attributes, as Windows tools expect
    info.external_attr = 0x10 if info.is_dir() else 0x20
    header_name = name.encode("gbk")
    if header_name != name.encode("utf-8"):
        body = b"\x01" + struct.pack("<I", zlib.crc32(header_name)) + name.encode("utf-8")
        info.extra = struct.pack("<HH", UNICODE_PATH_FIELD, len(body)) + body
    return info


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: make-zip.py OUT.zip FOLDER\n")
        return 2
    out, folder = argv[1], argv[2].rstrip("/")
    top = os.path.basename(folder)
    names = sorted(os.listdir(folder))
    if not names:
        sys.stderr.write("make-zip: %s is empty\n" % folder)
        return 1
    with zipfile.ZipFile(out, "w") as archive:
        archive.writestr(entry(top + "/", folder), b"")
        for name in names:
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                sys.stderr.write("make-zip: %s is not a file\n" % path)
                return 1
            with open(path, "rb") as data:
                archive.writestr(entry(top + "/" + name, path), data.read())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
