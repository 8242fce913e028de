"""A complete sources.ini whose every section points at this service's own routes."""

from .corpus import CATEGORY_ORDER

PORTAL_ORDER = ["sina", "tencent", "phoenix", "netease"]

FORECAST = ("/v1/forecast?latitude={lat}&longitude={lon}&current=temperature_2m,weather_code"
            "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=Asia%2FShanghai&forecast_days=3")


def sources_ini(base, tag=""):
    """The file for the service at BASE (http://HOST:PORT); TAG, when given, goes on every address."""

    def url(path):
        if not tag:
            return base + path
        return base + path + ("&" if "?" in path else "?") + "tag=" + tag

    lines = [
        "; 雁鸣快览 sources file for the local news service at %s" % base,
        "; Every view reads this service's own feeds; the dates in them count back from the",
        "; service's clock, so the lists look fresh.",
        "",
        "[headline]",
        "url = " + url("/feeds/headline"),
        "url = " + url("/feeds/atom"),
        "refresh = 15",
        "",
    ]
    for cls in CATEGORY_ORDER:
        lines += ["[category.%s]" % cls, "url = " + url("/feeds/category/" + cls), ""]
    for name in PORTAL_ORDER:
        lines += ["[portal.%s]" % name, "url = " + url("/feeds/portal/" + name)]
        if name == "sina":
            lines.append("charset = gbk")
        lines.append("")
    lines += [
        "# {kw} stands for the keyword, UTF-8, percent-encoded",
        "[search]",
        "url = " + url("/feeds/search?q={kw}"),
        "refresh = 5",
        "",
        "[hotkey]",
        "format = board",
        "url = " + url("/api/board?platform=wise&tab=realtime"),
        "refresh = 10",
        "",
        "[weather]",
        "format = open-meteo",
        "url = " + url(FORECAST),
        "refresh = 60",
        "",
        "[areacode]",
        "format = table",
        "",
    ]
    return "\n".join(lines)
