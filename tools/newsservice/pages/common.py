"""Small helpers shared by the page builders: encodings, stable choices, dates."""

import datetime
import html
import zlib

# Every page claims to be from the same afternoon, so the bytes never change between runs.
YEAR, MONTH, DAY = 2008, 12, 12
WEEKDAYS = ["周一", "周二", "周三", "周四", "周五", "周六", "周日"]
_NOW = datetime.datetime(YEAR, MONTH, DAY, 14, 30)

GBK = "gbk"
UTF8 = "utf-8"

# The bytes the program's own URL encoder leaves alone; everything else goes out as %XX.
_SAFE = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'()*-._")


def percent(raw):
    """Escape bytes the way the program does: upper-case %XX, space as %20."""
    return "".join(chr(b) if b in _SAFE else "%%%02X" % b for b in raw)


def encode(text, charset=GBK):
    """Page text to bytes; a character outside the charset is a bug in a template."""
    return text.encode(charset)


def esc(text):
    """Escape text taken from a request before it goes into a page."""
    return html.escape(text, quote=True)


def seed(*parts):
    """A stable number for a text (Python's hash() changes between runs)."""
    data = "\x00".join(str(p) for p in parts).encode("utf-8")
    return zlib.crc32(data)


def clock(minutes_ago):
    """(date, 'HH:MM') counting back from 14:30 on the fixed day."""
    when = _NOW - datetime.timedelta(minutes=minutes_ago)
    return when, when.strftime("%H:%M")


def stamp(minutes_ago, style="full"):
    """Publication time in the forms the services use."""
    when, hm = clock(minutes_ago)
    if style == "full":
        return when.strftime("%Y-%m-%d ") + hm
    if style == "short":
        return when.strftime("%m-%d ") + hm
    return hm


def article_url(domain, section, index, ext=".htm"):
    """A plausible article address of a news site, stable for (domain, section, index)."""
    serial = 10491000 + (seed(domain, section, index) % 90000)
    return "http://%s/%s/%04d-%02d/%02d/content_%d%s" % (
        domain, section, YEAR, MONTH, DAY, serial, ext)


def html_head(title, charset="gbk", extra=""):
    """Doctype and head in the style of the pages of the time."""
    return (
        '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" '
        '"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">\n'
        '<html xmlns="http://www.w3.org/1999/xhtml">\n'
        "<head>\n"
        '<meta http-equiv="Content-Type" content="text/html; charset=%s" />\n'
        "<title>%s</title>\n"
        "%s"
        "</head>\n" % (charset, title, extra)
    )
