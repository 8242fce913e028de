"""Fixed bodies of the fault modes. Every body is the same bytes on every run."""

from . import misc, newslist
from .common import encode

BIG_SIZE = 20 * 1024 * 1024
BIGHEADLINE_ITEMS = 100000
TRICKLE_CHUNK = 8          # bytes per write
TRICKLE_PAUSE = 0.01       # seconds between writes
STALL_SECONDS = 60         # default silence of /fault/stall
STALL_MAX_SECONDS = 600
ENDLESS_MAX = 1 << 30      # the most /fault/endless sends to a client that never stops reading

# A short headline page: three items, the smallest page all list fault modes start from.
SMALL_HEADLINE = (
    "<html>\n"
    "<head><title>百度新闻——全球最大的中文新闻平台</title></head>\n"
    "<body>\n"
    "<ul class=\"hdline\">\n"
    "<li> &#8226; <a href=\"http://news.xinhuanet.com/politics/2008-12/12/content_10491001.htm\" "
    "target=\"_blank\">国务院部署进一步扩大内需促进经济增长</a> <span>新华网 14:02</span></li>\n"
    "<li> &#8226; <a href=\"http://politics.people.com.cn/GB/1027/8512002.html\" "
    "target=\"_blank\">春运火车票预售期调整为10天</a> <span>人民网 13:47</span></li>\n"
    "<li> &#8226; <a href=\"http://www.chinanews.com.cn/gn/news/2008/12-12/1483003.shtml\" "
    "target=\"_blank\">今冬首场寒潮来袭 北方气温骤降</a> <span>中国新闻网 13:30</span></li>\n"
    "</ul>\n"
    "</body>\n"
    "</html>\n"
)

TARGET = (
    "<html>\n<head><title>跳转目标</title></head>\n"
    "<body>\n<p>您已被转到这里：/fault/target</p>\n</body>\n</html>\n"
)


def small_headline():
    return encode(SMALL_HEADLINE)


def crlf():
    return encode(SMALL_HEADLINE.replace("\n", "\r\n"))


def nul():
    """Two NUL bytes inside the second item's title."""
    text = SMALL_HEADLINE.replace("春运火车票预售期", "春运火车票\x00\x00预售期")
    return encode(text)


def cut():
    """(announced length, bytes sent): the body stops inside the second item's title."""
    full = small_headline()
    stop = full.index(encode("预售期"))
    return len(full), full[:stop]


def longline():
    """A headline page whose twenty items share one line of well over 3000 bytes."""
    items = "".join(newslist.headline_item(i).rstrip("\n") for i in range(20))
    return encode(newslist.headline_page_head() + items + "\n" + newslist.headline_page_tail())


def not_found():
    return encode(misc.NOT_FOUND)


def server_error():
    return encode(misc.SERVER_ERROR)


def target():
    return encode(TARGET)


def big():
    """Exactly BIG_SIZE bytes of page: numbered paragraphs, padded at the end."""
    head = encode("<html>\n<head><title>大页面</title></head>\n<body>\n")
    tail = encode("</body>\n</html>\n")
    line = "<p>第%07d段：这是一个用于测试大页面下载的段落，内容重复但编号不同。</p>\n"
    room = BIG_SIZE - len(head) - len(tail)
    parts, used, n = [head], 0, 0
    while True:
        piece = encode(line % n)
        if used + len(piece) > room - 8:
            break
        parts.append(piece)
        used += len(piece)
        n += 1
    parts.append(b"<!--" + b"-" * (room - used - 8) + b"-->\n")
    parts.append(tail)
    data = b"".join(parts)
    assert len(data) == BIG_SIZE
    return data


def bigcrlf():
    """Exactly BIG_SIZE bytes of short markup lines ending in CR LF, as portals send them."""
    parts, used, n = [], 0, 0
    while used < BIG_SIZE:
        kind = n % 4
        if kind == 0:
            line = ("\t\t<li><a href=\"http://news.test/c/2008-12-12/%07d.shtml\" target=\"_blank\">"
                    "今日新闻第%d条</a></li>\r\n" % (n, n))
        elif kind == 1:
            line = "\t</ul>\r\n"
        elif kind == 2:
            line = "\r\n"
        else:
            line = "\t<ul class=\"list%d\">\r\n" % (n % 7)
        piece = encode(line)
        parts.append(piece)
        used += len(piece)
        n += 1
    return b"".join(parts)[:BIG_SIZE]


def bignul():
    """Exactly BIG_SIZE bytes of lines of about 5000 bytes, each with a few NUL bytes."""
    parts, used, n = [], 0, 0
    while used < BIG_SIZE:
        line = bytearray(bytes([ord("a") + n % 26]) * (5000 + n % 300))
        for at in range(700 + n % 50, len(line), 1500):
            line[at] = 0
        parts.append(bytes(line) + b"\n")
        used += len(line) + 1
        n += 1
    return b"".join(parts)[:BIG_SIZE]


def bigheadlinecrlf(headline=None):
    """The big headline page (HEADLINE when given) with every line ending in CR LF."""
    return (bigheadline() if headline is None else headline).replace(b"\n", b"\r\n")


def bigheadline():
    """The headline page with BIGHEADLINE_ITEMS items, for benchmarks."""
    items = "".join(newslist.headline_item(i, minutes_ago=i % 1440) for i in range(BIGHEADLINE_ITEMS))
    return encode(newslist.headline_page_head() + items + newslist.headline_page_tail())


def endless_block():
    """What /fault/endless sends over and over: 64 KiB of the small headline page's items."""
    item = encode(SMALL_HEADLINE.split("<ul class=\"hdline\">\n")[1].split("</ul>")[0])
    block = item * (65536 // len(item) + 1)
    return block[:65536]
