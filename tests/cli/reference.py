"""An independent model of the page builders, written from their rules,
used to check vantrel-pages byte for byte on the local service's pages."""

import urllib.error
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
    """The page text of url. An error status's body is read like any page, as the program reads it."""
    try:
        with urllib.request.urlopen(url, timeout=30) as response:
            return page_text(response.read())
    except urllib.error.HTTPError as error:
        return page_text(error.read())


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


def page_of(header: bytes, items) -> bytes:
    return header + b"".join(item + b"<p>" for item in items)


def headline_items(page: bytes):
    items = []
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
        items.append(mid(page, a, e - a + 12))
        pos = e
    return items


def headline(page: bytes) -> bytes:
    return page_of(gbk('<p><font size="3" color="red">目前最新闻</font></p>'), headline_items(page))


def category_items(page: bytes):
    items = []
    pos = find(page, gbk("<!--50条最新新闻"))
    while pos >= 0 and len(items) < 50:
        a = find(page, b'<a href="http://', pos)
        if a < 0:
            break
        e = find(page, b"</a>", a)
        if e < 0:
            break
        items.append(mid(page, a, e - a))
        pos = e
    return items


def category(page: bytes, title: str) -> bytes:
    return page_of(gbk('<p><font size="3" color="red">' + title + "</font></p>"), category_items(page))


def hotkey_items(page: bytes):
    """(link tag, keyword) pairs."""
    items = []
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
        items.append((mid(page, c + 16, s - c - 16), mid(page, s, e - s)))
        pos = e
    return items


def hotkey(page: bytes) -> bytes:
    out = b'<marquee onmousemove="stop()" onmouseout="start()" scrollamount=3>'
    for tag, word in hotkey_items(page):
        out += tag + b"<font size=2 color=red>" + word + b"</FONT></a>    "
    return out + b"</marquee>"


PORTALS = {
    "sina": ('<p><font size="3" color="red">新浪头条新闻</font></p>', "<!--每行不超过25.5个字-->", 16),
    "tencent": ('<p><font size="3" color="red">腾迅头条新闻</font></p>', '<div id="NewsInfo">', 31),
    "phoenix": ('<p><font size="3" color="red">凤凰头条新闻</font></p>', "<!-- snapshots www:start -->", 16),
    "netease": ("", '<h3 class="main-title">', 20),
}


def portal_items(name: str, page: bytes):
    """The items of a portal's page, already in GBK."""
    _header, block, limit = PORTALS[name]
    items = []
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
            items.append(mid(page, s + 4, e - s - 4))
            p = e
        elif name == "tencent":
            a = find(page, b"<a href=", p)
            h = find(page, b".htm", a)
            c = find(page, b"</a>", a)
            if min(a, h, c) < 0:
                break
            items.append(mid(page, a, h - a + 4) + b' target="_blank"' + mid(page, h + 4, c - h))
            p = c
        elif name == "phoenix":
            a = find(page, b"<a href=", p)
            c = find(page, b"</a>", a)
            if min(a, c) < 0:
                break
            items.append(mid(page, a, c - a))
            p = c
        else:
            a = find(page, b"<a href=", p)
            g = find(page, b">", a)
            c = find(page, b"</a>", a)
            if min(a, g, c) < 0:
                break
            items.append(mid(page, a, g - a - 1) + b' target="_blank">' + mid(page, g + 4, c - g))
            p = c
    return items


def portal(name: str, page: bytes) -> bytes:
    if name == "phoenix":
        page = page.split(b"\0", 1)[0].decode("utf-8", "replace").encode("gbk", "replace")
    return page_of(gbk(PORTALS[name][0]), portal_items(name, page))


def encode(text: bytes) -> str:
    keep = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'()*-._"
    return "".join(chr(b) if b in keep else "%%%02X" % b for b in text)


ITEM_START = b'<td class="text"><a href="'
ITEM_END = b"</nobr></font><br>"


def search_items(page: bytes, first_page: bool, limit: int):
    """A result page's items: a first page's from "<a href" through "</nobr></font>", a followed page's whole."""
    items = []
    pos = 0
    while len(items) < limit:
        s = find(page, ITEM_START, pos)
        e = find(page, ITEM_END, s) if s >= 0 else -1
        if s < 0 or e < 0:
            break
        items.append(mid(page, s + 17, e - s - 3) if first_page else mid(page, s, e - s + 18))
        pos = e
    return items


PAGER_FORMS = ((b'<div class="pg">1&nbsp;', 31), (b"</a>&nbsp;<a href=/ns?", 18))


def pager_link(first: bytes, second_form: bool):
    """The relative address in one of the first page's two pager link forms, or None."""
    marker, offset = PAGER_FORMS[1 if second_form else 0]
    w = find(first, marker)
    e = find(first, b">", w + 20) if w >= 0 else -1
    if w < 0 or e < 0:
        return None
    return mid(first, w + offset, e - w - offset)


def search(news: str, keywords, count: int, toggle: bool = False):
    """Returns the files of consecutive searches and the final toggle."""
    files = []
    for keyword in keywords:
        first = fetch(news + "/ns?word=" + encode(gbk(keyword)) + "&tn=news&from=news&cl=2&rn=20&ct=1")
        items = search_items(first, True, count)
        fruitless = 0
        while len(items) < count and fruitless < 2:
            second = toggle
            toggle = not toggle
            link = pager_link(first, second)
            if link is None:
                break
            try:
                page = fetch(news + link.decode("latin-1"))
            except OSError:
                page = b""
            added = search_items(page, False, count - len(items))
            items += added
            fruitless = 0 if added else fruitless + 1
        files.append(b"".join(item + b"<p>" for item in items))
    return files, toggle


TIME_MARKER = b'<strong class="altime_special">'


def time_markers(page: bytes) -> int:
    """How many time markers the lookup counts (from the page's second byte on)."""
    count = 0
    at = find(page, TIME_MARKER, 1)
    while at >= 0:
        count += 1
        at = find(page, TIME_MARKER, at + 1)
    return count


def weather_records(page: bytes):
    """The four fields of each weather line the lookup writes, or None when it falls back."""
    count = time_markers(page)
    if count not in (1, 2):
        return None
    cursor = [0]

    def cut(start: bytes, end: bytes) -> bytes:
        p = find(page, start, cursor[0])
        q = -1 if p < 0 else find(page, end, p + 1 if start == end == b"<br>" else p)
        cursor[0] = q
        if p < 0 or q < 0:
            return b""
        return mid(page, p + len(start), q - p - len(start))

    def special():
        return [cut(TIME_MARKER, b"</strong><br><div>"), cut(b'<strong class="altemp_special">', b"</strong><br>"),
                cut(b"<strong>", b"</strong>"), cut(b"<span>", b"</span>")]

    def day(cell: bytes):
        return [cut(cell, b"<br>"), cut(b"</div>", b"<br>"), cut(b"<br>", b"<br>"), cut(b"<span>", b"</span>")]

    records = [special()]
    if count == 2:
        if find(page, TIME_MARKER, cursor[0]) < 0:
            return None
        records.append(special())
    return records + [day(b'<td class="al_tr al_tl">'), day(b'<td class="al_tl">')]


def weather(page: bytes):
    """The lines the lookup writes, as (number, text) pairs; line 4 is emptied when no fourth
    record is cut."""
    records = weather_records(page)
    if records is None:
        return [(1, gbk("暂时无此城市的气象信息")), (2, b""), (3, b""), (4, b"")]
    lines = [(i + 1, b"  ".join(r)) for i, r in enumerate(records)]
    return lines + [(4, b"")] if len(lines) == 3 else lines


def areacode(page: bytes) -> bytes:
    marker = b'<span style="font-size:18px;">'
    p = find(page, marker)
    if p < 0:
        return gbk("未找到区号信息")
    q = find(page, b"</span>", p)
    return b"" if q < 0 else mid(page, p + 30, q - p - 30)


def web_query(web: str, city: str, suffix: str) -> str:
    return web + "/s?wd=" + encode(gbk(city + suffix))
