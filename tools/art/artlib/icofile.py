"""Windows .ico files with 32-bit BGRA images and their AND masks.

Pillow's own writer stores PNG images; the classic DIB form used here loads
with LoadIcon/LoadImage everywhere.
"""
import struct


def _dib(image):
    """One icon image: BITMAPINFOHEADER, bottom-up BGRA rows, AND mask."""
    rgba = image.convert("RGBA")
    w, h = rgba.size
    px = rgba.load()
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row_mask = bytearray(mask_stride)
        for x in range(w):
            r, g, b, a = px[x, y]
            if a == 0:
                r = g = b = 0
                row_mask[x >> 3] |= 0x80 >> (x & 7)
            xor += bytes((b, g, r, a))
        mask += row_mask
    size = len(xor) + len(mask)
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, size, 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def encode(images):
    """An .ico holding the given RGBA images, smallest first."""
    images = sorted(images, key=lambda im: im.size[0])
    blobs = [_dib(im) for im in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for im, blob in zip(images, blobs):
        w, h = im.size
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)
