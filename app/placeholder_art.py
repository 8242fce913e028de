#!/usr/bin/python3
"""Throwaway pictures for a build made before the real artwork exists.

    placeholder_art.py icon ID OUT.ico   a 32x32 icon: a coloured tile
    placeholder_art.py map OUT.bmp       a 400x336 256-colour blank map
    placeholder_art.py html OUT.html     a GBK start page

Used by stage-art.cmake only for files that res/ does not hold yet; the
output goes into the build directory, never into res/.
"""
import struct
import sys


def icon(ident, path):
    size = 32
    hue = (ident * 47) % 255
    colour = bytes((hue, 255 - hue, 160, 255))  # BGRA
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            row += b"\x40\x40\x40\xff" if edge else colour
        rows.append(bytes(row))
    xor = b"".join(rows)  # bottom-up; a uniform tile reads the same
    mask = b"\x00" * (size * 4)  # 1-bpp AND mask, rows padded to 4 bytes
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    write(path, directory + image)


def bitmap(path):
    width, height = 400, 336
    palette = bytearray()
    for i in range(256):
        palette += bytes((i, i, i, 0))
    palette[1 * 4:1 * 4 + 4] = bytes((250, 230, 200, 0))  # light blue (BGR)
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels.append(1 if 20 < x < 380 and 20 < y < 316 else 255)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    write(path, head + info + bytes(palette) + bytes(pixels))


def html(path):
    text = ("<html><head><title>雁鸣快览</title></head><body>"
            "<p>雁鸣快览</p><p>正在读取最新新闻……</p></body></html>")
    write(path, text.encode("gbk"))


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main(argv):
    if len(argv) == 4 and argv[1] == "icon":
        icon(int(argv[2]), argv[3])
    elif len(argv) == 3 and argv[1] == "map":
        bitmap(argv[2])
    elif len(argv) == 3 and argv[1] == "html":
        html(argv[2])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
