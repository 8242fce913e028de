"""Reads the news source file the packages carry (sources.ini) as the program is meant to:
UTF-8 with an optional byte-order mark, `;` and `#` comment lines, `[section]` lines and
`key = value` lines, where `url` may repeat. And what every shipped file must hold: the
views' sections, each once, with only the keys the program knows."""

KEYS = {"url", "format", "refresh", "charset"}
CATEGORIES = ["civilnews", "internews", "mil", "finannews", "internet", "housenews", "autonews",
              "sportnews", "enternews", "gamenews", "edunews", "technnews", "socianews"]
PORTALS = ["sina", "tencent", "phoenix", "netease"]
SECTIONS = (["headline"] + ["category." + name for name in CATEGORIES] + ["portal." + name for name in PORTALS]
            + ["search", "hotkey", "weather", "areacode"])
# The format each section must name; a section left out reads feeds.
FORMATS = {"hotkey": "board", "weather": "open-meteo", "areacode": "table"}


class SourcesError(ValueError):
    pass


def parse(data):
    """{section: [(key, value), ...]} in file order, from the file's bytes."""
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        raise SourcesError("not UTF-8: %s" % error)
    sections, current = {}, None
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line[0] in ";#":
            continue
        if line.startswith("["):
            if not line.endswith("]") or len(line) < 3:
                raise SourcesError("line %d: broken section line %r" % (number, line))
            current = line[1:-1].strip()
            if current in sections:
                raise SourcesError("line %d: section [%s] again" % (number, current))
            sections[current] = []
            continue
        key, equals, value = line.partition("=")
        if not equals:
            raise SourcesError("line %d: neither a section, a comment nor key = value: %r" % (number, line))
        if current is None:
            raise SourcesError("line %d: %r before the first section" % (number, line))
        sections[current].append((key.strip().lower(), value.strip()))
    return sections


def problems(sections):
    """What keeps the parsed file from being the one the packages ship: a list of texts."""
    found = []
    if sorted(sections) != sorted(SECTIONS):
        found.append("sections: missing %s, unknown %s" % (
            sorted(set(SECTIONS) - set(sections)), sorted(set(sections) - set(SECTIONS))))
    for name, entries in sections.items():
        keys = [key for key, _ in entries]
        for key in keys:
            if key not in KEYS:
                found.append("[%s]: unknown key %r" % (name, key))
        for key in KEYS - {"url"}:
            if keys.count(key) > 1:
                found.append("[%s]: %s more than once" % (name, key))
        values = dict(entries)
        if values.get("format", "feed") != FORMATS.get(name, "feed"):
            found.append("[%s]: format %r" % (name, values.get("format", "feed")))
        refresh = values.get("refresh")
        if refresh is not None and not (refresh.isdigit() and int(refresh) > 0):
            found.append("[%s]: refresh %r is no count of minutes" % (name, refresh))
        for key, url in entries:
            if key == "url" and not url.startswith("https://"):
                found.append("[%s]: url %r is not https" % (name, url))
    return found


def urls(sections, name):
    return [value for key, value in sections.get(name, []) if key == "url"]
