"""Checks of the generated pictures in res/: the map's region names lie in
the window's label rectangles, and the bitmap, icons and start page have the
formats the resource compiler and the program expect.

Standard library only: runs where the generator's tools are not installed.
Run from the repository root: python3 -m unittest tests/art/test_map_labels.py
"""
import json
import os
import re
import struct
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RES = os.path.join(ROOT, "res")

# Region labels of dialog template 102: id, text, x, y, width, height (dialog units).
LABELS = [
    (1003, "四川", 106, 118, 15, 8), (1004, "内蒙古", 131, 66, 22, 8),
    (1005, "新疆", 51, 43, 15, 8), (1006, "西藏", 67, 115, 15, 8),
    (1007, "青海", 99, 87, 15, 8), (1008, "云南", 98, 145, 15, 8),
    (1009, "宁夏", 118, 80, 15, 8), (1010, "甘肃", 125, 90, 15, 8),
    (1011, "重庆", 135, 124, 15, 8), (1012, "贵州", 136, 138, 15, 8),
    (1013, "广西", 136, 152, 15, 8), (1014, "山西", 144, 81, 15, 8),
    (1015, "陕西", 146, 99, 15, 8), (1016, "湖北", 151, 119, 15, 8),
    (1017, "湖南", 147, 131, 15, 8), (1018, "广东", 159, 152, 15, 8),
    (1019, "香港", 173, 158, 15, 8), (1020, "澳门", 158, 165, 15, 8),
    (1021, "海南", 135, 171, 15, 8), (1022, "江西", 177, 128, 15, 8),
    (1023, "安徽", 164, 111, 15, 8), (1024, "河北", 169, 80, 15, 8),
    (1025, "河南", 166, 96, 15, 8), (1026, "山东", 180, 87, 15, 8),
    (1027, "江苏", 190, 107, 15, 8), (1028, "北京", 167, 65, 15, 8),
    (1029, "天津", 180, 74, 15, 8), (1030, "上海", 201, 114, 15, 8),
    (1031, "福建", 175, 138, 15, 8), (1032, "黑龙江", 211, 38, 22, 8),
    (1033, "吉林", 208, 47, 15, 8), (1034, "辽宁", 202, 58, 15, 8),
    (1035, "台湾", 193, 149, 15, 8), (1036, "浙江", 190, 123, 15, 8),
]
CAPITAL = "北京"

ICON_IDS = [128, 135] + list(range(137, 150)) + [155]
ALLOWED_TAGS = {"p", "br", "font", "b", "a", "ul", "li"}


def rect_px(x, y, w, h):
    """The label in picture pixels: the picture sits at (7, 7) dialog units,
    one unit being 7/4 pixel across and 15/8 down."""
    left, top = (x - 7) * 7 / 4, (y - 7) * 15 / 8
    return (left, top, left + w * 7 / 4, top + h * 15 / 8)


def read_bmp(path):
    """(width, height, header fields, rows of (r, g, b) top row first) of an
    uncompressed 8-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    (hsize, width, height, planes, bits, compression, image_size,
     _, _, used, _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    fields = dict(magic=magic, file_size=file_size, actual_size=len(data), offset=offset,
                  hsize=hsize, planes=planes, bits=bits, compression=compression,
                  used=used)
    colours = used or 256
    palette = [struct.unpack_from("<BBBx", data, 14 + hsize + 4 * i)[::-1]
               for i in range(colours)]
    stride = (width * bits // 8 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        src = (abs(height) - 1 - y) if height > 0 else y
        start = offset + src * stride
        rows.append([palette[i] for i in data[start:start + width]])
    return width, height, fields, rows


def read_ico(path):
    """[(entry width, entry height, bit count, DIB header tuple, blob size)]."""
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    images = []
    for i in range(count):
        w, h, _, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if offset + size > len(data):
            raise ValueError("image %d runs past the end of the file" % i)
        dib = struct.unpack_from("<IiiHHIIiiII", data, offset)
        images.append((w or 256, h or 256, bits, dib, size))
    return images


class MapLabelsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(RES, "map-labels.json"), encoding="utf-8") as f:
            cls.doc = json.load(f)
        cls.by_id = {}
        for entry in cls.doc["labels"]:
            cls.by_id.setdefault(entry["id"], []).append(entry)

    def test_every_label_recorded_once_with_its_name(self):
        self.assertEqual(sorted(self.by_id), [lab[0] for lab in LABELS])
        for ident, name, *_ in LABELS:
            with self.subTest(id=ident):
                self.assertEqual(len(self.by_id[ident]), 1)
                self.assertEqual(self.by_id[ident][0]["name"], name)

    def test_name_drawn_inside_label_rectangle(self):
        # No tolerance: the generator places whole-pixel text inside the
        # exact (fractional) rectangle.
        for ident, name, x, y, w, h in LABELS:
            with self.subTest(id=ident, name=name):
                left, top, right, bottom = rect_px(x, y, w, h)
                bx0, by0, bx1, by1 = self.by_id[ident][0]["text_bbox"]
                self.assertLess(bx0, bx1)
                self.assertLess(by0, by1)
                self.assertGreaterEqual(bx0, left)
                self.assertGreaterEqual(by0, top)
                self.assertLessEqual(bx1, right)
                self.assertLessEqual(by1, bottom)
                # Readable: the ink spans most of the rectangle's width.
                self.assertGreaterEqual(bx1 - bx0, 9 * len(name))
                self.assertGreaterEqual(by1 - by0, 8)


class MapBitmapTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.width, cls.height, cls.fields, cls.rows = read_bmp(os.path.join(RES, "map.bmp"))
        with open(os.path.join(RES, "map-labels.json"), encoding="utf-8") as f:
            cls.labels = json.load(f)["labels"]

    def test_header_is_400_by_336_palettised_bottom_up(self):
        f = self.fields
        self.assertEqual(f["magic"], b"BM")
        self.assertEqual(f["file_size"], f["actual_size"])
        self.assertEqual(f["hsize"], 40)
        self.assertEqual((self.width, self.height), (400, 336))  # positive: bottom-up
        self.assertEqual((f["planes"], f["bits"], f["compression"]), (1, 8, 0))
        self.assertIn(f["used"], range(0, 257))
        self.assertEqual(f["offset"], 14 + 40 + 4 * (f["used"] or 256))
        self.assertEqual(f["actual_size"], f["offset"] + 400 * 336)

    def test_black_text_only_where_the_record_says(self):
        boxes = [lab["text_bbox"] for lab in self.labels]
        stray = []
        counts = [0] * len(boxes)
        for y, row in enumerate(self.rows):
            for x, (r, g, b) in enumerate(row):
                if max(r, g, b) >= 70:
                    continue
                hit = [i for i, (x0, y0, x1, y1) in enumerate(boxes)
                       if x0 <= x < x1 and y0 <= y < y1]
                if not hit:
                    stray.append((x, y))
                for i in hit:
                    counts[i] += 1
        self.assertEqual(stray[:10], [])
        for lab, n in zip(self.labels, counts):
            with self.subTest(name=lab["name"]):
                if lab["name"] == CAPITAL:
                    self.assertEqual(n, 0)
                else:
                    self.assertGreaterEqual(n, 10)

    def test_capital_name_in_red(self):
        (lab,) = [lab for lab in self.labels if lab["name"] == CAPITAL]
        x0, y0, x1, y1 = lab["text_bbox"]
        red = sum(1 for y in range(y0, y1) for (r, g, b) in self.rows[y][x0:x1]
                  if r > 150 and g < 90 and b < 90)
        self.assertGreaterEqual(red, 20)


class IconTest(unittest.TestCase):
    def icon_files(self):
        found = {}
        for name in os.listdir(os.path.join(RES, "icons")):
            m = re.fullmatch(r"icon(\d+)-[a-z]+\.ico", name)
            if m:
                found.setdefault(int(m.group(1)), []).append(name)
        return found

    def test_one_file_per_icon_id(self):
        found = self.icon_files()
        self.assertEqual(sorted(found), ICON_IDS)
        for ident, names in found.items():
            with self.subTest(id=ident):
                self.assertEqual(len(names), 1)

    def test_images_for_every_scale_with_alpha_and_mask(self):
        for ident, (name,) in sorted(self.icon_files().items()):
            with self.subTest(icon=name):
                images = read_ico(os.path.join(RES, "icons", name))
                # 100 % to 200 %: small icons of 16 to 32 pixels, large of 32 to 64.
                self.assertEqual(sorted(w for w, *_ in images), [16, 20, 24, 32, 48, 64])
                for w, h, bits, dib, size in images:
                    self.assertEqual((w, h, bits), (w, w, 32))
                    hsize, dw, dh, planes, dbits, compression = dib[:6]
                    self.assertEqual((hsize, dw, dh, planes, dbits, compression),
                                     (40, w, 2 * w, 1, 32, 0))
                    mask_stride = ((w + 31) // 32) * 4
                    self.assertEqual(size, 40 + w * w * 4 + mask_stride * w)


class StartPageTest(unittest.TestCase):
    def test_gbk_text_and_only_rendered_tags(self):
        with open(os.path.join(RES, "img.html"), "rb") as f:
            data = f.read()
        self.assertFalse(data.startswith(b"\xef\xbb\xbf"))
        text = data.decode("gbk")
        self.assertIn("正在获取最新新闻", text)
        tags = {t.lower() for t in re.findall(r"</?\s*([A-Za-z0-9]+)", text)}
        self.assertTrue(tags)
        self.assertLessEqual(tags, ALLOWED_TAGS)


if __name__ == "__main__":
    unittest.main()
