"""An independent model of the page builders, written from their rules,
used to check vantrel-pages byte for byte on the local service's pages."""

import urllib.parse
import urllib.request


def service_urls(path: str) -> dict:
    """The NAME=URL lines that tools/service-ctl.sh writes."""
    with open(path, encoding="ascii") as f:
        return dict(line.strip().split("=", 1) for line in f if "=" in line)


def page_text(body: bytes) -> bytes:
    """Line-wise reading: pieces of at most 1023 bytes up to a line feed,
    carriage returns left out, each piece cut at its first zero byte."""
    out = bytearray()
    piece = bytearray()
    for byte in body:
        if byte == 0x0D:
            continue
        piece.append(byte)
        if byte == 0x0A or len(piece) == 1023:
            out += piece.split(b"\0", 1)[0]
            piece = bytearray()
    out += piece.split(b"\0", 1)[0]
    return bytes(out)


def fetch(url: str) -> bytes:
    with urllib.request.urlopen(url, timeout=30) as response:
        return page_text(response.read())


def find(text: bytes, marker: bytes, start: int = 0) -> int:
    if start < 0 or start > len(text):
        return -1
    at = start
    while at < len(text):
        if text.startswith(marker, at):
            return at
        at += 2 if 0x81 <= text[at] <= 0xFE else 1
    return -1


def mid(text: bytes, start: int, count: int) -> bytes:
    start = max(start, 0)
    count = max(count, 0)
    return text[start:start + count]


def gbk(s: str) -> bytes:
    return s.encode("gbk")


def headline(page: bytes) -> bytes:
    out = gbk('<p><font size="3" color="red">目前最新闻</font></p>')
    pos = 0
    while True:
        b = find(page, gbk("<li> &#8226;"), pos)
        if b < 0:
            break
        a = find(page, b'<a href="http://', b)
        if a < 0:
            break
        e = find(page, b"</span>", a)
        if e < 0:
            break
        out += mid(page, a, e - a + 12) + b"<p>"
        pos = e
    return out


def category(page: bytes, title: str) -> bytes:
    out = gbk('<p><font size="3" color="red">' + title + "</font></p>")
    pos = find(page, gbk("<!--50条最新新闻"))
    n = 0
    while pos >= 0 and n < 50:
        a = find(page, b'<a href="http://', pos)
        if a < 0:
            break
        e = find(page, b"</a>", a)
        if e < 0:
            break
        out += mid(page, a, e - a) + b"<p>"
        pos = e
        n += 1
    return out


def hotkey(page: bytes) -> bytes:
    out = b'<marquee onmousemove="stop()" onmouseout="start()" scrollamount=3>'
    pos = 0
    for _ in range(31):
        c = find(page, b'<td class="key"><a href=', pos)
        if c < 0:
            break
        t = find(page, b'_blank">', c)
        if t < 0:
            break
        s = t + 8
        e = find(page, b"<", s)
        if e < 0:
            break
        out += mid(page, c + 16, s - c - 16) + b"<font size=2 color=red>" + mid(page, s, e - s)
        out += b"</FONT></a>    "
        pos = e
    return out + b"</marquee>"


PORTALS = {
    "sina": ('<p><font size="3" color="red">新浪头条新闻</font></p>', "<!--每行不超过25.5个字-->", 16),
    "tencent": ('<p><font size="3" color="red">腾迅头条新闻</font></p>', '<div id="NewsInfo">', 31),
    "phoenix": ('<p><font size="3" color="red">凤凰头条新闻</font></p>', "<!-- snapshots www:start -->", 16),
    "netease": ("", '<h3 class="main-title">', 20),
}


def portal(name: str, page: bytes) -> bytes:
    header, block, limit = PORTALS[name]
    if name == "phoenix":
        page = page.split(b"\0", 1)[0].decode("utf-8", "replace").encode("gbk", "replace")
    out = gbk(header)
    p = find(page, gbk(block))
    if name == "phoenix":
        p = find(page, b"<a href=", p)
    n = 0
    while p >= 0 and n < limit:
        n += 1
        if name == "sina":
            s = find(page, b"<li><a href=", p)
            e = find(page, b"</a></li>", s)
            if s < 0 or e < 0:
                break
            out += mid(page, s + 4, e - s - 4) + b"<p>"
            p = e
        elif name == "tencent":
            a = find(page, b"<a href=", p)
            h = find(page, b".htm", a)
            c = find(page, b"</a>", a)
            if min(a, h, c) < 0:
                break
            out += mid(page, a, h - a + 4) + b' target="_blank"' + mid(page, h + 4, c - h) + b"<p>"
            p = c
        elif name == "phoenix":
            a = find(page, b"<a href=", p)
            c = find(page, b"</a>", a)
            if min(a, c) < 0:
                break
            out += mid(page, a, c - a) + b"<p>"
            p = c
        else:
            a = find(page, b"<a href=", p)
            g = find(page, b">", a)
            c = find(page, b"</a>", a)
            if min(a, g, c) < 0:
                break
            out += mid(page, a, g - a - 1) + b' target="_blank">' + mid(page, g + 4, c - g) + b"<p>"
            p = c
    return out


def encode(text: bytes) -> str:
    keep = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'()*-._"
    return "".join(chr(b) if b in keep else "%%%02X" % b for b in text)


ITEM_START = b'<td class="text"><a href="'
ITEM_END = b"</nobr></font><br>"


def search(news: str, keywords, count: int, toggle: bool = False):
    """Returns the files of consecutive searches and the final toggle."""
    files = []
    for keyword in keywords:
        first = fetch(news + "/ns?word=" + encode(gbk(keyword)) + "&tn=news&from=news&cl=2&rn=20&ct=1")
        out = b""
        n = 0
        if count > 0:
            pos = 0
            paging = False
            while True:
                s = find(first, ITEM_START, pos)
                e = find(first, ITEM_END, s) if s >= 0 else -1
                if s < 0 or e < 0:
                    paging = True
                    break
                out += mid(first, s + 17, e - s - 3) + b"<p>"
                n += 1
                pos = e
                if n >= count:
                    break
            fruitless = 0
            while paging and n < count:
                second = toggle
                toggle = not toggle
                if not second:
                    w = find(first, b'<div class="pg">1&nbsp;')
                    e = find(first, b">", w + 20) if w >= 0 else -1
                    if w < 0 or e < 0:
                        break
                    link = mid(first, w + 31, e - w - 31)
                else:
                    w = find(first, b"</a>&nbsp;<a href=/ns?")
                    e = find(first, b">", w + 20) if w >= 0 else -1
                    if w < 0 or e < 0:
                        break
                    link = mid(first, w + 18, e - w - 18)
                try:
                    page = fetch(news + link.decode("latin-1"))
                except OSError:
                    page = b""
                before = n
                pos = 0
                while n < count:
                    s = find(page, ITEM_START, pos)
                    e = find(page, ITEM_END, s) if s >= 0 else -1
                    if s < 0 or e < 0:
                        break
                    out += mid(page, s, e - s + 18) + b"<p>"
                    n += 1
                    pos = e
                fruitless = fruitless + 1 if n == before else 0
                if fruitless >= 2:
                    break
        files.append(out)
    return files, toggle


def weather(page: bytes):
    """The lines the lookup writes, as (number, text) pairs."""
    time_marker = b'<strong class="altime_special">'
    count = 0
    at = find(page, time_marker, 1)
    while at >= 0:
        count += 1
        at = find(page, time_marker, at + 1)
    cursor = [0]

    def cut(start: bytes, end: bytes) -> bytes:
        p = find(page, start, cursor[0])
        q = -1 if p < 0 else find(page, end, p + 1 if start == end == b"<br>" else p)
        cursor[0] = q
        if p < 0 or q < 0:
            return b""
        return mid(page, p + len(start), q - p - len(start))

    def special():
        return [cut(time_marker, b"</strong><br><div>"), cut(b'<strong class="altemp_special">', b"</strong><br>"),
                cut(b"<strong>", b"</strong>"), cut(b"<span>", b"</span>")]

    def day(cell: bytes):
        return [cut(cell, b"<br>"), cut(b"</div>", b"<br>"), cut(b"<br>", b"<br>"), cut(b"<span>", b"</span>")]

    first_cell = b'<td class="al_tr al_tl">'
    second_cell = b'<td class="al_tl">'
    fallback = [(1, gbk("暂时无此城市的气象信息")), (2, b""), (3, b"")]
    if count == 1:
        records = [special(), day(first_cell), day(second_cell)]
    elif count == 2:
        records = [special()]
        if find(page, time_marker, cursor[0]) < 0:
            return fallback
        records += [special(), day(first_cell), day(second_cell)]
    else:
        return fallback
    return [(i + 1, b"  ".join(r)) for i, r in enumerate(records)]


def areacode(page: bytes) -> bytes:
    marker = b'<span style="font-size:18px;">'
    p = find(page, marker)
    if p < 0:
        return gbk("未找到区号信息")
    q = find(page, b"</span>", p)
    return b"" if q < 0 else mid(page, p + 30, q - p - 30)


def web_query(web: str, city: str, suffix: str) -> str:
    return web + "/s?wd=" + encode(gbk(city + suffix))
