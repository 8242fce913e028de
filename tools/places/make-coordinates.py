#!/usr/bin/env python3
"""Writes news/CityCoordinates.inc: the centre (latitude, longitude) of every
city of the region list res/chinaaddress.txt, for the weather lookup.

Data: the map data of the npm package echarts@4.9.0 (the version the art
tools pin), Apache License 2.0, (c) The Apache Software Foundation. Each
city feature of map/json/province/*.json carries a centre point "cp"
([longitude, latitude]); the features of taiwan.json come from Natural Earth
(public domain) with its label points. Only the generated table is committed.

    mkdir -p /tmp/echarts && cd /tmp/echarts && npm pack echarts@4.9.0 && tar xzf echarts-4.9.0.tgz
    python3 tools/places/make-coordinates.py /tmp/echarts/package [OUTPUT]
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# The region list's headings and the data's province files.
PROVINCE_FILES = {
    "河北省": "hebei", "山西省": "shanxi", "内蒙古省": "neimenggu", "河南省": "henan",
    "湖南省": "hunan", "湖北省": "hubei", "黑龙江省": "heilongjiang", "吉林省": "jilin",
    "辽宁省": "liaoning", "四川省": "sichuan", "云南省": "yunnan", "贵州省": "guizhou",
    "西藏省": "xizang", "新疆省": "xinjiang", "陕西省": "shanxi1", "甘肃省": "gansu",
    "宁夏省": "ningxia", "青海省": "qinghai", "广东省": "guangdong", "广西省": "guangxi",
    "海南省": "hainan", "江苏省": "jiangsu", "浙江省": "zhejiang", "福建省": "fujian",
    "山东省": "shandong", "江西省": "jiangxi", "安徽省": "anhui", "台湾省": "taiwan",
}

# Cities that stand alone at the end of the list: the centre of their
# central district (the province-level label point of 重庆 lies 75 km off).
SINGLE_CITIES = {
    "北京": ("beijing", "东城区"), "天津": ("tianjin", "和平区"), "上海": ("shanghai", "黄浦区"),
    "重庆": ("chongqing", "渝中区"), "香港": ("xianggang", "中西区"), "澳门": ("aomen", "大堂区"),
    "深圳": ("guangdong", "深圳市"),
}

# Traditional forms some releases of such data use for names we look up.
TRADITIONAL = {"香港": "香港", "澳門": "澳门", "臺": "台"}

# The region list's islands of 三沙: the island groups' boxes (west, east,
# south, north) over the polygons of the 三沙市 feature; a group's centre is
# the mean of its polygons' box centres.
ISLAND_GROUPS = {
    "西沙": (111.0, 113.0, 15.6, 17.3),
    "中沙": (113.5, 118.0, 13.5, 16.5),
    "南沙": (109.0, 118.0, 3.0, 12.0),
}

# Places below prefecture level, which the data has no feature for: the
# centre of the town that is the seat, rounded to 0.01 degree, entered by
# hand (巢湖 has been a county-level city of 合肥 since 2011; 格尔木 is a
# county-level city of 海西, whose data centre is 德令哈, 350 km away).
BY_HAND = {
    "巢湖": (31.60, 117.87),
    "格尔木": (36.41, 94.90),
}


def read_region_list(path):
    """[(heading, [cities])] in the list's order; single cities have heading None."""
    with open(path, "rb") as f:
        lines = f.read().decode("gbk").replace("\r\n", "\n").split("\n")
    out = []
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        if line in PROVINCE_FILES:
            cities = lines[i + 1].split() if i + 1 < len(lines) else []
            out.append((line, cities))
            i += 2
            continue
        if line:
            out.append((None, [line]))
        i += 1
    return out


def simplified(name):
    for traditional, simple in TRADITIONAL.items():
        name = name.replace(traditional, simple)
    return name


def decode_polygons(feature, scale):
    """Bounding boxes of the feature's outer rings (packed echarts GeoJSON)."""
    geometry = feature["geometry"]
    coords = geometry["coordinates"]
    offsets = geometry["encodeOffsets"]
    if geometry["type"] == "Polygon":
        coords, offsets = [coords], [offsets]
    boxes = []
    for poly, poly_offsets in zip(coords, offsets):
        text, (px, py) = poly[0], poly_offsets[0]
        xs, ys = [], []
        for k in range(0, len(text) - 1, 2):
            for axis in (0, 1):
                v = ord(text[k + axis]) - 64
                v = (v >> 1) ^ (-(v & 1))
                if axis == 0:
                    px += v
                else:
                    py += v
            xs.append(px / scale)
            ys.append(py / scale)
        boxes.append((min(xs), max(xs), min(ys), max(ys)))
    return boxes


def load_province(data_dir, name):
    with open(os.path.join(data_dir, "map", "json", "province", name + ".json"), encoding="utf-8") as f:
        doc = json.load(f)
    scale = float(doc.get("UTF8Scale") or 1024)
    # Some files repeat a name in an empty feature (xizang.json's 山南市).
    return [(simplified(feat["properties"]["name"]), feat, scale) for feat in doc["features"]
            if "cp" in feat["properties"] or "latitude" in feat["properties"]]


def load_all_cities(data_dir):
    """map/json/china-cities.json: all prefecture-level cities in one file,
    for the few a province file lists without a centre (xinjiang.json's 哈密市)."""
    with open(os.path.join(data_dir, "map", "json", "china-cities.json"), encoding="utf-8") as f:
        doc = json.load(f)
    return [(simplified(feat["properties"]["name"]), feat, 1024.0) for feat in doc["features"]
            if "cp" in feat["properties"]]


def match(city, features):
    """The feature for a short city name: the name itself, the name with
    市, then the one name that begins with it."""
    names = {name: (name, feat, scale) for name, feat, scale in features}
    for candidate in (city, city + "市"):
        if candidate in names:
            return names[candidate]
    starting = [entry for entry in features if entry[0].startswith(city.rstrip("市"))]
    if len(starting) == 1:
        return starting[0]
    return None


def centre(feature):
    """(lat, lon): the feature's "cp"; Taiwan's features, taken from Natural
    Earth (public domain), carry its label point instead."""
    props = feature["properties"]
    if "cp" in props:
        lon, lat = props["cp"]
    else:
        lat, lon = props["latitude"], props["longitude"]
    return float(lat), float(lon)


def island_centre(feature, scale, box):
    west, east, south, north = box
    centres = [((a + b) / 2, (c + d) / 2) for a, b, c, d in decode_polygons(feature, scale)]
    inside = [(x, y) for x, y in centres if west <= x <= east and south <= y <= north]
    if not inside:
        raise SystemExit("no island polygons in the box %r" % (box,))
    return (sum(y for _, y in inside) / len(inside), sum(x for x, _ in inside) / len(inside))


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    data_dir = sys.argv[1]
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "news", "CityCoordinates.inc")
    rows = {}
    missing = []
    all_cities = load_all_cities(data_dir)

    def put(city, lat, lon):
        if city in rows and rows[city] != (lat, lon):
            raise SystemExit("%s has two centres: %r and %r" % (city, rows[city], (lat, lon)))
        rows[city] = (lat, lon)

    for heading, cities in read_region_list(os.path.join(ROOT, "res", "chinaaddress.txt")):
        if heading is None:
            file_name, district = SINGLE_CITIES[cities[0]]
            found = match(district, load_province(data_dir, file_name))
            put(cities[0], *centre(found[1]))
            continue
        features = load_province(data_dir, PROVINCE_FILES[heading])
        for city in cities:
            if city in BY_HAND:
                put(city, *BY_HAND[city])
                continue
            if city in ISLAND_GROUPS:
                _, feat, scale = match("三沙", features)
                put(city, *island_centre(feat, scale, ISLAND_GROUPS[city]))
                continue
            found = match(city, features) or match(city, all_cities)
            if not found:
                missing.append(city)
                continue
            put(city, *centre(found[1]))
    if missing:
        raise SystemExit("no centre for: " + " ".join(missing))
    lines = [
        "// Generated by tools/places/make-coordinates.py from the map data of echarts 4.9.0",
        "// (Apache License 2.0); do not edit. City (as in the region list), latitude, longitude.",
    ]
    for city, (lat, lon) in rows.items():
        lines.append('{"%s", %.4f, %.4f},' % (city, lat, lon))
    with open(output + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(output + ".tmp", output)
    print("%d cities written to %s" % (len(rows), output))


if __name__ == "__main__":
    main()
