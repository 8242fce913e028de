#!/usr/bin/env python3
"""Writes news/AreaCodes.inc: the fixed-line area code of every city of the
region list res/chinaaddress.txt.

Data: libphonenumber's geocoding descriptions (resources/geocoding/zh/86.txt
and 886.txt), Apache License 2.0, (c) The Libphonenumber Authors, as carried
by the Python package phonenumbers. Only the generated table is committed.

    apt-get install python3-phonenumbers
    /usr/bin/python3 tools/places/make-areacodes.py [OUTPUT]

A prefix 86xyz with the description "四川省成都市、资阳市" gives the code 0xyz
to each city it names; 886 gives "00886 " and the city code. Where several
prefixes name one city, the one that names it together with others wins (the
merged plan that replaced the old one-city code), then the shorter prefix:
贵阳, 遵义 and 安顺 share 0851 since 20 December 2014 (the data still
carries the withdrawn 0852 and 0853), 铁岭 and 抚顺 dial 沈阳's 024, 资阳
成都's 028, and 巢湖 合肥's 0551 since 2012.
"""
import os
import re
import sys

from phonenumbers.geodata import GEOCODE_DATA

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Administrative suffixes after which a description's place name ends.
SUFFIXES = ("土家族苗族自治州", "自治州", "地区", "林区", "市", "盟", "县")
PROVINCES = re.compile(r"^(内蒙古|广西|西藏|宁夏|新疆|[^省]{2,3}省)")

# Names the data spells differently from the region list.
ALIASES = {"襄阳": "襄樊", "株洲": "株州"}

# Codes the data does not give as today's, each with its source.
CORRECTIONS = {
    # 莱芜 became two districts of 济南 in January 2019 and its fixed lines
    # moved to 济南's 0531.
    "莱芜": "0531",
    # 伊犁's seat 伊宁 dials 0999; the data names 伊犁 for 0992 (奎屯) as well.
    "伊犁": "0999",
    # 格尔木 has 0979 of its own; the data names only 海西 for 0977 and 0979.
    "格尔木": "0979",
}

# The whole of 海南 dials 0898 since 1 September 2003; the data names only 海口.
PROVINCE_WIDE = {"海南省": "0898"}

# Cities the data names no prefix for, which dial the code of another city
# of their region.
SHARED = {
    "济源": "焦作",      # 0391
    "天门": "仙桃",      # 0728, with 潜江
    "潜江": "仙桃",
    "神农架": "十堰",    # 0719
    "嘉峪关": "酒泉",    # 0937
    "金昌": "武威",      # 0935
    "崇左": "南宁",      # 0771
    "来宾": "柳州",      # 0772
    "贺州": "梧州",      # 0774
    "贵港": "玉林",      # 0775
    "亳州": "阜阳",      # 0558
    "图木舒克": "喀什",  # 0998
    "阿拉尔": "阿克苏",  # 0997
    "五家渠": "昌吉",    # 0994
    "眉山": "成都",      # 028
    "基隆市": "台北市",  # 02: the data names only 台北 for prefix 2
    "新北市": "台北市",
}

# The region list's headings, as in news/RegionList.cpp.
SINGLE_CITIES = {"北京", "香港", "天津", "澳门", "重庆", "上海", "深圳"}

# Not in +86: their own country codes.
OWN_COUNTRY_CODES = {"香港": "00852", "澳门": "00853"}


def read_region_list(path):
    with open(path, "rb") as f:
        lines = f.read().decode("gbk").replace("\r\n", "\n").split("\n")
    out = []
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        if line in SINGLE_CITIES:
            out.append((None, [line]))
        elif line.endswith("省") and i + 1 < len(lines):
            out.append((line, lines[i + 1].split()))
            i += 1
        i += 1
    return out


def place_names(description):
    """(province, [places]) of a description, the places without their
    administrative suffix ("延边朝鲜族自治州" gives "延边朝鲜族")."""
    found = PROVINCES.match(description)
    province = found.group(1).rstrip("省") if found else ""
    names = []
    for part in description[found.end() if found else 0:].split("、"):
        part = part.strip()
        for suffix in SUFFIXES:
            if part.endswith(suffix) and len(part) > len(suffix) + 1:
                part = part[: -len(suffix)]
                break
        names.append(part)
    return province, names


def mainland_codes():
    """{province: {place: [(prefix, group size)]}} of the fixed-line
    prefixes of +86 (province "" for 北京, 上海, 天津 and 重庆)."""
    provinces = {}
    for prefix, names in GEOCODE_DATA.items():
        # Fixed lines: 86 and a two- or three-digit code; 1x is mobile but 10.
        if not prefix.startswith("86") or prefix.startswith("886") or len(prefix) > 5:
            continue
        if prefix[2] == "1" and prefix != "8610":
            continue
        if "zh" not in names:
            continue
        province, named = place_names(names["zh"])
        places = provinces.setdefault(province, {})
        for name in named:
            places.setdefault(name, []).append((prefix, len(set(named))))
    return provinces


def find_place(city, places):
    """The entries of the place a short city name stands for: the same
    name, else the one place whose name begins with it (延边 for 延边朝鲜族)."""
    for name in (city, city.rstrip("盟")):  # 兴安盟 is 兴安 with its suffix
        if name in places:
            return places[name]
    starting = [name for name in places if name.startswith(city)]
    return places[starting[0]] if len(starting) == 1 else None


def taiwan_codes():
    """{place: city code} of +886: the common part of all prefixes naming it."""
    prefixes = {}
    for prefix, names in GEOCODE_DATA.items():
        if prefix.startswith("886") and "zh" in names:
            for name in names["zh"].split("、"):
                prefixes.setdefault(name, []).append(prefix[3:])
    return {name: os.path.commonprefix(codes) for name, codes in prefixes.items()}


def best_mainland(entries):
    # Merged entries first, then the shorter prefix, then the lower.
    prefix, _ = sorted(entries, key=lambda e: (-(e[1] > 1), len(e[0]), e[0]))[0]
    return "0" + prefix[2:]


def code_for(city, heading, mainland, taiwan):
    if city in OWN_COUNTRY_CODES:
        return OWN_COUNTRY_CODES[city]
    if city in CORRECTIONS:
        return CORRECTIONS[city]
    if heading in PROVINCE_WIDE:
        return PROVINCE_WIDE[heading]
    name = ALIASES.get(city, city)
    if heading == "台湾省":
        short = name[:-1] if name.endswith("市") else name
        if short in taiwan and taiwan[short]:
            return "00886 " + taiwan[short]
        return None
    if heading is None:
        for places in mainland.values():
            if name in places:
                return best_mainland(places[name])
        return None
    entries = find_place(name, mainland.get(heading.rstrip("省"), {}))
    return best_mainland(entries) if entries else None


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "news", "AreaCodes.inc")
    mainland = mainland_codes()
    taiwan = taiwan_codes()
    rows = {}
    pending = []
    for heading, cities in read_region_list(os.path.join(ROOT, "res", "chinaaddress.txt")):
        for city in cities:
            code = code_for(city, heading, mainland, taiwan)
            if code is None:
                pending.append(city)
            elif rows.setdefault(city, code) != code:
                raise SystemExit("%s has two codes: %s and %s" % (city, rows[city], code))
    missing = []
    for city in pending:
        if city in SHARED and SHARED[city] in rows:
            rows[city] = rows[SHARED[city]]
        else:
            missing.append(city)
    if missing:
        raise SystemExit("no code for: " + " ".join(missing))
    lines = [
        "// Generated by tools/places/make-areacodes.py from libphonenumber's geocoding data",
        "// (Apache License 2.0); do not edit. City (as in the region list), area code.",
    ]
    for city, code in rows.items():
        lines.append('{"%s", "%s"},' % (city, code))
    with open(output + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(output + ".tmp", output)
    print("%d cities written to %s" % (len(rows), output))


if __name__ == "__main__":
    main()
