"""Which page each service answers for a path and query.

A route returns (status, body bytes, charset) or None for "no such page".
"""

from urllib.parse import parse_qsl

from pages import areacode, hotsearch, misc, newslist, newssearch, portals, weather, websearch
from pages.common import GBK, UTF8, encode

SERVICES = ["news", "websearch", "hotsearch", "sina", "tencent", "phoenix", "netease", "feedback"]


def parse_query(raw):
    """Query text -> dict of str; values keep their bytes (as latin-1) for GBK keywords."""
    return dict(parse_qsl(raw, keep_blank_values=True, encoding="latin-1"))


def _gbk_text(value):
    """A percent-decoded query value (latin-1 str) as the GBK bytes and the text they spell."""
    raw = value.encode("latin-1")
    return raw, raw.decode("gbk", "replace").replace("\ufffd", "?")


def _ok(text, charset=GBK):
    return 200, encode(text, charset), charset


def _news(path, query):
    if path == "/n":
        if query == newslist.HEADLINE_QUERY:
            return _ok(newslist.headline_page())
        if query.get("cmd") == "4":
            cls = newslist.category_for(query)
            if cls is None:
                return _ok(newslist.no_list_page(query.get("class", "")))
            return _ok(newslist.category_page(cls))
        return None
    if path == "/ns":
        raw, _text = _gbk_text(query.get("word", ""))
        try:
            pn = max(0, int(query.get("pn", "0")))
        except ValueError:
            pn = 0
        return _ok(newssearch.result_page(raw, pn - pn % newssearch.PER_PAGE))
    return None


def _websearch(path, query):
    if path != "/s":
        return None
    _raw, text = _gbk_text(query.get("wd", ""))
    if text.endswith("天气") and len(text) > 2:
        return _ok(weather.weather_page(text[:-2]))
    if text.endswith("区号") and len(text) > 2:
        return _ok(areacode.area_page(text[:-2]))
    return _ok(websearch.result_frame(text, ""))


def _hotsearch(path, query):
    if path == "/buzz.php" and query == hotsearch.RANKING_QUERY:
        return _ok(hotsearch.ranking_page())
    return None


_PORTALS = {
    "sina": (portals.sina_page, GBK),
    "tencent": (portals.tencent_page, GBK),
    "phoenix": (portals.phoenix_page, UTF8),
    "netease": (portals.netease_page, GBK),
}


def page(service, method, path, raw_query):
    """The answer of SERVICE to a GET (or HEAD, or the feedback POST)."""
    query = parse_query(raw_query)
    if service == "feedback":
        if path == "/" and method != "POST":
            return _ok(misc.feedback_page())
        if path == "/submit" and method == "POST":
            return _ok(misc.feedback_thanks_page())
        return None
    if method == "POST":
        return None
    if service in _PORTALS:
        if path in ("/", "/index.html", "/index.shtml") and not query:
            build, charset = _PORTALS[service]
            return _ok(build(), charset)
        return None
    return {"news": _news, "websearch": _websearch, "hotsearch": _hotsearch}[service](path, query)
