"""News feeds: RSS 2.0, RSS 1.0, Atom 1.0 and 0.3 documents, one per view, and the
odd or broken ones real publishers send.

Dates count back from a clock given by the caller (seconds since the epoch), so a
reader can be tested for newest-first order and for staleness. Every builder returns
(body bytes, Content-Type).
"""

import datetime
import hashlib
from xml.sax.saxutils import escape

from . import corpus
from .common import seed

CST = datetime.timezone(datetime.timedelta(hours=8), "CST")
_MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
_DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]

RSS = "text/xml"
ATOM = "application/atom+xml"
RDF = "application/rdf+xml"

# The minutes before the clock at which a view's items were published. Not sorted: a
# reader that trusts the order of the document shows the 3rd item too low.
AGES = [4, 18, 9, 33, 47, 62, 95, 140]

# chinanews-like channel directory of each category class
CHANNELS = {
    "civilnews": ("gn", "时政新闻"), "internews": ("gj", "国际新闻"), "mil": ("mil", "军事新闻"),
    "finannews": ("cj", "财经新闻"), "internet": ("it", "IT新闻"), "housenews": ("house", "房产新闻"),
    "autonews": ("auto", "汽车新闻"), "sportnews": ("ty", "体育新闻"), "enternews": ("yl", "娱乐新闻"),
    "gamenews": ("game", "游戏新闻"), "edunews": ("edu", "教育新闻"), "technnews": ("kj", "科技新闻"),
    "socianews": ("sh", "社会新闻"),
}

# (host, channel title, document kind, charset) of the four portals' feeds
PORTALS = {
    "sina": ("news.sina.com.cn", "新浪新闻-要闻", "rss", "gb2312"),
    "tencent": ("news.qq.com", "腾讯新闻-要闻", "rss", "utf-8"),
    "phoenix": ("news.ifeng.com", "凤凰网资讯", "atom", "utf-8"),
    "netease": ("news.163.com", "网易新闻-头条", "rdf", "utf-8"),
}

_SNIPPETS = [
    "记者从有关部门获悉，相关工作已全面展开，预计年内取得阶段性成果。",
    "据介绍，此举旨在进一步方便群众办事，提升公共服务水平。",
    "业内人士分析认为，这一变化将对后续走势产生积极影响。",
    "当地相关负责人表示，将持续跟进，及时公布最新进展。",
]


# -- dates -----------------------------------------------------------------------

def when(clock, minutes_ago):
    return datetime.datetime.fromtimestamp(clock - 60 * minutes_ago, CST)


def rfc822(moment):
    return "%s, %02d %s %04d %02d:%02d:%02d +0800" % (
        _DAYS[moment.weekday()], moment.day, _MONTHS[moment.month - 1], moment.year,
        moment.hour, moment.minute, moment.second)


def iso(moment):
    return moment.strftime("%Y-%m-%dT%H:%M:%S+08:00")


def http_date(clock):
    moment = datetime.datetime.fromtimestamp(clock, datetime.timezone.utc)
    return "%s, %02d %s %04d %02d:%02d:%02d GMT" % (
        _DAYS[moment.weekday()], moment.day, _MONTHS[moment.month - 1], moment.year,
        moment.hour, moment.minute, moment.second)


# -- items -----------------------------------------------------------------------

class Item:
    def __init__(self, title, link, minutes_ago, description=""):
        self.title, self.link, self.minutes_ago, self.description = title, link, minutes_ago, description


def article_link(host, channel, moment, key):
    serial = 10200000 + seed(host, channel, key) % 90000
    return "https://%s/%s/%04d/%02d-%02d/%d.shtml" % (host, channel, moment.year, moment.month,
                                                     moment.day, serial)


def _items(titles, host, channel, clock, ages=AGES, snippets=_SNIPPETS):
    items = []
    for title, age in zip(titles, ages):
        link = article_link(host, channel, when(clock, age), title)
        items.append(Item(title, link, age, snippets[seed(title) % len(snippets)]))
    return items


def headline_items(clock):
    return _items([corpus.mixed_title(5 + 11 * i) for i in range(len(AGES))],
                  "www.chinanews.com.cn", "gn", clock)


def category_items(cls, clock):
    channel = CHANNELS[cls][0]
    return _items([corpus.category_title(cls, 7 + i) for i in range(len(AGES))],
                  "www.chinanews.com.cn", channel, clock)


def search_titles():
    """Every title a search can find: all the category lists' titles, without repeats."""
    seen = []
    for cls in corpus.CATEGORY_ORDER:
        _label, places, stems = corpus.CATEGORIES[cls]
        for i in range(len(places) * len(stems)):
            title = corpus.category_title(cls, i)
            if title not in seen:
                seen.append(title)
    return seen


_SEARCH_TITLES = None


def search_items(keyword, clock, limit=20):
    global _SEARCH_TITLES
    if _SEARCH_TITLES is None:
        _SEARCH_TITLES = search_titles()
    found = [t for t in _SEARCH_TITLES if keyword and keyword in t][:limit]
    ages = [5 + 13 * i for i in range(len(found))]
    return _items(found, "www.chinanews.com.cn", "gn", clock, ages)


# -- documents -------------------------------------------------------------------

def rss2(title, link, description, items, clock, charset="utf-8", guid=False, owner="中国新闻网"):
    parts = ['<?xml version="1.0" encoding="%s"?>\n' % charset,
             '<rss version="2.0">\n<channel>\n',
             "<title>%s</title>\n<link>%s</link>\n<description>%s</description>\n"
             % (escape(title), escape(link), escape(description)),
             "<language>zh-cn</language>\n<copyright>Copyright %s</copyright>\n" % escape(owner),
             "<pubDate>%s</pubDate>\n<lastBuildDate>%s</lastBuildDate>\n"
             % (rfc822(when(clock, 0)), rfc822(when(clock, 0))),
             "<ttl>15</ttl>\n"]
    for item in items:
        parts.append("<item>\n<title>%s</title>\n<link>%s</link>\n<description>%s</description>\n"
                     "<pubDate>%s</pubDate>\n"
                     % (escape(item.title), escape(item.link), escape(item.description),
                        rfc822(when(clock, item.minutes_ago))))
        if guid:
            parts.append('<guid isPermaLink="true">%s</guid>\n' % escape(item.link))
        parts.append("</item>\n")
    parts.append("</channel>\n</rss>\n")
    return "".join(parts)


def atom10(title, link, items, clock):
    parts = ['<?xml version="1.0" encoding="utf-8"?>\n',
             '<feed xmlns="http://www.w3.org/2005/Atom" xml:lang="zh-CN">\n',
             "<title>%s</title>\n" % escape(title),
             '<link rel="alternate" type="text/html" href="%s"/>\n' % escape(link),
             "<id>tag:%s,2008:feed</id>\n" % link.split("/")[2],
             "<updated>%s</updated>\n" % iso(when(clock, 0)),
             "<author><name>%s</name></author>\n" % escape(title)]
    for item in items:
        moment = iso(when(clock, item.minutes_ago))
        parts.append("<entry>\n<title type=\"text\">%s</title>\n"
                     '<link rel="alternate" type="text/html" href="%s"/>\n'
                     "<id>%s</id>\n<published>%s</published>\n<updated>%s</updated>\n"
                     '<summary type="html">%s</summary>\n</entry>\n'
                     % (escape(item.title), escape(item.link), escape(item.link), moment, moment,
                        escape("<p>%s</p>" % escape(item.description))))
    parts.append("</feed>\n")
    return "".join(parts)


def atom03(title, link, items, clock):
    parts = ['<?xml version="1.0" encoding="utf-8"?>\n',
             '<feed version="0.3" xmlns="http://purl.org/atom/ns#" xml:lang="zh-CN">\n',
             "<title mode=\"escaped\">%s</title>\n" % escape(title),
             '<link rel="alternate" type="text/html" href="%s"/>\n' % escape(link),
             "<modified>%s</modified>\n" % iso(when(clock, 0)),
             "<tagline>%s</tagline>\n" % escape(title)]
    for item in items:
        moment = iso(when(clock, item.minutes_ago))
        parts.append("<entry>\n<title mode=\"escaped\">%s</title>\n"
                     '<link rel="alternate" type="text/html" href="%s"/>\n'
                     "<id>%s</id>\n<issued>%s</issued>\n<modified>%s</modified>\n"
                     '<content type="text/html" mode="escaped">%s</content>\n</entry>\n'
                     % (escape(item.title), escape(item.link), escape(item.link), moment, moment,
                        escape("<p>%s</p>" % escape(item.description))))
    parts.append("</feed>\n")
    return "".join(parts)


def rdf(title, link, items, clock):
    seq = "".join('<rdf:li rdf:resource="%s"/>\n' % escape(item.link) for item in items)
    parts = ['<?xml version="1.0" encoding="utf-8"?>\n',
             '<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" '
             'xmlns="http://purl.org/rss/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/">\n',
             '<channel rdf:about="%s">\n<title>%s</title>\n<link>%s</link>\n'
             "<description>%s</description>\n<dc:date>%s</dc:date>\n"
             "<items>\n<rdf:Seq>\n%s</rdf:Seq>\n</items>\n</channel>\n"
             % (escape(link), escape(title), escape(link), escape(title), iso(when(clock, 0)), seq)]
    for item in items:
        parts.append('<item rdf:about="%s">\n<title>%s</title>\n<link>%s</link>\n'
                     "<description>%s</description>\n<dc:date>%s</dc:date>\n</item>\n"
                     % (escape(item.link), escape(item.title), escape(item.link),
                        escape(item.description), iso(when(clock, item.minutes_ago))))
    parts.append("</rdf:RDF>\n")
    return "".join(parts)


# -- the views ------------------------------------------------------------------

def headline(clock):
    text = rss2("中国新闻网-即时新闻", "https://www.chinanews.com.cn/scroll-news/news1.html",
                "中国新闻网即时新闻滚动播报", headline_items(clock), clock)
    return text.encode("utf-8"), RSS + "; charset=utf-8"


def category(cls, clock):
    channel, label = CHANNELS[cls]
    text = rss2("中国新闻网-" + label, "https://www.chinanews.com.cn/%s/" % channel,
                "中国新闻网" + label, category_items(cls, clock), clock)
    return text.encode("utf-8"), RSS + "; charset=utf-8"


def portal(name, clock):
    host, title, kind, charset = PORTALS[name]
    items = _items([corpus.mixed_title(40 + 3 * i + len(name)) for i in range(len(AGES))],
                   host, "a" if name == "tencent" else "c", clock)
    link = "https://%s/" % host
    if kind == "rss":
        text = rss2(title, link, title, items, clock, charset, guid=name == "tencent",
                    owner=title.split("-")[0])
        # the gb2312 label is what such portals sent; the bytes are GBK all the same
        return text.encode("gbk" if charset == "gb2312" else charset), RSS + "; charset=" + charset
    if kind == "atom":
        return atom10(title, link, items, clock).encode("utf-8"), ATOM + "; charset=utf-8"
    return rdf(title, link, items, clock).encode("utf-8"), RDF + "; charset=utf-8"


def search(keyword, clock):
    items = search_items(keyword, clock)
    text = rss2("中国新闻网搜索：%s" % keyword, "https://sou.chinanews.com.cn/search.do",
                "标题含“%s”的新闻" % keyword, items, clock)
    return text.encode("utf-8"), RSS + "; charset=utf-8"


# -- formats and encodings ------------------------------------------------------

def atom(clock):
    items = _items([corpus.category_title("technnews", 20 + i) for i in range(6)],
                   "tech.ifeng.com", "a", clock)
    return atom10("凤凰网科技", "https://tech.ifeng.com/", items, clock).encode("utf-8"), ATOM + "; charset=utf-8"


def atom_03(clock):
    items = _items([corpus.category_title("enternews", 20 + i) for i in range(6)],
                   "ent.example-blog.cn", "post", clock)
    return atom03("娱乐观察博客", "http://ent.example-blog.cn/", items, clock).encode("utf-8"), ATOM + "; charset=utf-8"


def rss1(clock):
    items = _items([corpus.category_title("edunews", 20 + i) for i in range(6)],
                   "edu.people.com.cn", "n1", clock)
    return rdf("人民网-教育频道", "http://edu.people.com.cn/", items, clock).encode("utf-8"), RDF + "; charset=utf-8"


# Characters of GBK that GB2312 lacks; a reader that takes the label literally loses them.
GBK_ONLY_TITLES = ["青年棋手王喆夺得全国围棋锦标赛冠军", "堃华科技园二期工程正式开园",
                   "镕铸匠心 老字号铜器作坊焕发新活力", "李堃当选市青年联合会主席"]


def gb2312(clock):
    items = _items(GBK_ONLY_TITLES + [corpus.mixed_title(70 + i) for i in range(2)],
                   "news.sina.com.cn", "c", clock)
    text = rss2("新浪新闻-国内要闻", "http://news.sina.com.cn/china/", "新浪国内要闻", items, clock, "gb2312",
                owner="新浪网")
    return text.encode("gbk"), RSS + "; charset=gb2312"


BIG5_TITLES = ["臺北市推動智慧交通 公車到站資訊全面上線", "颱風外圍環流影響 北部山區慎防豪雨",
               "新竹科學園區產值創歷史新高", "高雄港貨櫃吞吐量穩定成長", "臺灣燈會將於元宵節登場"]


def big5(clock):
    items = _items(BIG5_TITLES, "news.example.com.tw", "news", clock, snippets=["詳細內容請見本報報導。"])
    text = rss2("即時新聞", "http://news.example.com.tw/", "即時新聞報導", items, clock, "big5", owner="範例新聞網")
    return text.encode("big5"), RSS + "; charset=big5"


def bom(clock):
    items = _items([corpus.category_title("socianews", 30 + i) for i in range(5)],
                   "www.chinanews.com.cn", "sh", clock)
    text = rss2("中国新闻网-社会新闻", "https://www.chinanews.com.cn/society/", "社会新闻", items, clock)
    return b"\xef\xbb\xbf" + text.encode("utf-8"), RSS + "; charset=utf-8"


def liar(clock):
    """Declares UTF-8 in the header and the declaration; the bytes are GBK."""
    items = _items([corpus.category_title("housenews", 30 + i) for i in range(5)],
                   "house.example.com.cn", "news", clock)
    text = rss2("房产资讯", "http://house.example.com.cn/", "房产资讯", items, clock, "utf-8", owner="房产资讯网")
    return text.encode("gbk"), RSS + "; charset=utf-8"


def stale(clock):
    """A feed nobody has updated for days."""
    ages = [3 * 1440 + 20, 4 * 1440, 5 * 1440 + 300, 9 * 1440]
    items = _items([corpus.category_title("civilnews", 50 + i) for i in range(4)],
                   "politics.people.com.cn", "n1", clock, ages)
    text = rss2("人民网-时政频道", "http://politics.people.com.cn/", "时政", items, clock, owner="人民网")
    text = text.replace(rfc822(when(clock, 0)), rfc822(when(clock, ages[0])))
    return text.encode("utf-8"), RSS + "; charset=utf-8"


def empty(clock):
    text = rss2("中国新闻网-地方新闻", "https://www.chinanews.com.cn/df/", "地方新闻", [], clock)
    return text.encode("utf-8"), RSS + "; charset=utf-8"


# -- the feed as real publishers write it ----------------------------------------

def chinanews(clock):
    """RSS 2.0 that is not well-formed XML in the ways real feeds are not."""
    link = article_link
    t = [when(clock, age) for age in (6, 15, 27, 27, 41, 58)]
    first = link("www.chinanews.com.cn", "gn", t[0], "cn0")
    bare = link("www.chinanews.com.cn", "cj", t[1], "cn1") + "?from=rss&src=scroll"
    twice = link("www.chinanews.com.cn", "gn", t[2], "cn2")
    same = link("www.chinanews.com.cn", "gn", t[3], "cn3")
    mobile = same.replace("www.chinanews.com.cn/", "www.chinanews.com.cn/m/")
    markup = link("www.chinanews.com.cn", "sh", t[4], "cn4")
    last = link("www.chinanews.com.cn", "ty", t[5], "cn5")
    story = "多地出台措施 助力高校毕业生&ldquo;稳就业&rdquo;"
    text = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<rss version="2.0">\n<channel>\n'
        "<title>中国新闻网-即时新闻</title>\n"
        "<link>https://www.chinanews.com.cn/</link>\n"
        "<description>中国新闻网&nbsp;&mdash;&nbsp;即时新闻滚动播报</description>\n"
        "<language>zh-cn</language>\n"
        "<item>\n<title>国务院常务会议部署&ldquo;数字乡村&rdquo;建设新举措</title>\n"
        "<link><![CDATA[%s]]></link>\n"
        "<description><![CDATA[<p>会议指出，要加快补齐农村网络基础设施短板。</p>]]></description>\n"
        "<pubDate><![CDATA[%s]]></pubDate>\n</item>\n"
        "<item>\n<title>前四月外贸进出口稳中有升&nbsp;民营企业占比过半</title>\n"
        "<link>%s</link>\n"
        "<description>海关总署发布数据&mdash;&mdash;民营企业进出口增长明显。</description>\n"
        "<pubDate>%s</pubDate>\n</item>\n"
        "<item>\n<title>专家解读&amp;quot;双碳&amp;quot;目标下的能源转型</title>\n"
        "<link>%s</link>\n"
        "<description>%s</description>\n"
        "<pubDate>%s</pubDate>\n</item>\n"
        "<item>\n<title>%s</title>\n<link>%s</link>\n<description>%s</description>\n"
        "<pubDate>%s</pubDate>\n</item>\n"
        "<item>\n<title>%s</title>\n<link>%s</link>\n<description>%s</description>\n"
        "<pubDate>%s</pubDate>\n</item>\n"
        "<item>\n<title><![CDATA[<b>突发</b>某地一仓库起火<script>document.location='http://evil.example/'+document.cookie</script>无人员伤亡]]></title>\n"
        "<link>%s</link>\n"
        "<description><![CDATA[<img src=x onerror=alert(1)>消防部门已赶赴现场处置。]]></description>\n"
        "<pubDate>%s</pubDate>\n</item>\n"
        "<item>\n<title>全民健身&middot;城市马拉松赛鸣枪开跑</title>\n"
        "<link>%s</link>\n"
        "<description>约三万名跑者参赛&hellip;&hellip;</description>\n"
        "<pubDate>%s</pubDate>\n</item>\n"
        "</channel>\n</rss>\n"
        % (first, rfc822(t[0]),
           bare, rfc822(t[1]),
           twice, "&amp;quot;双碳&amp;quot;目标提出以来，能源结构持续优化。", rfc822(t[2]),
           story, same, "各地拓宽就业渠道。", rfc822(t[3]),
           story, mobile, "各地拓宽就业渠道。", rfc822(t[3]),
           markup, rfc822(t[4]),
           last, rfc822(t[5])))
    return text.encode("utf-8"), RSS + "; charset=utf-8"


def dates(clock):
    """The date forms met in the wild, and an item without any."""
    base = "https://www.chinanews.com.cn/gn/"
    rows = [
        ("本地时间无时区的新闻", when(clock, 12).strftime("%Y-%m-%d %H:%M:%S")),
        ("只有日期的新闻", when(clock, 0).strftime("%Y-%m-%d")),
        ("ISO时间的新闻", iso(when(clock, 25))),
        ("格林尼治时间的新闻", when(clock, 35).astimezone(datetime.timezone.utc)
         .strftime("%a, %d %b %Y %H:%M:%S GMT")),
        ("旧闻：秋季运动会开幕", "2018-09-18 14:38:10"),
        ("旧闻：校园文化节闭幕", "2005-5-28 16:05:36"),
        ("日期无法识别的新闻", "昨天 下午"),
        ("没有日期的新闻", None),
    ]
    items = []
    for i, (title, date) in enumerate(rows):
        items.append("<item>\n<title>%s</title>\n<link>%s%d.shtml</link>\n<description>%s</description>\n%s</item>\n"
                     % (title, base, 10300001 + i, title,
                        "" if date is None else "<pubDate>%s</pubDate>\n" % date))
    text = ('<?xml version="1.0" encoding="utf-8"?>\n<rss version="2.0">\n<channel>\n'
            "<title>日期格式</title>\n<link>https://www.chinanews.com.cn/</link>\n"
            "<description>各种日期写法</description>\n" + "".join(items) + "</channel>\n</rss>\n")
    return text.encode("utf-8"), RSS + "; charset=utf-8"


# links, and the address each resolves to against http://HOST/feeds/relative
RELATIVE_LINKS = [
    ("/gn/2024/05-14/10300101.shtml", "/gn/2024/05-14/10300101.shtml"),
    ("detail/10300102.shtml", "/feeds/detail/10300102.shtml"),
    ("../sh/10300103.shtml", "/sh/10300103.shtml"),
    ("?id=10300104", "/feeds/relative?id=10300104"),
]


def relative(clock):
    items = []
    for i, (href, _resolved) in enumerate(RELATIVE_LINKS):
        items.append("<item>\n<title>相对链接的新闻%d</title>\n<link>%s</link>\n<pubDate>%s</pubDate>\n</item>\n"
                     % (i + 1, escape(href), rfc822(when(clock, 5 + 10 * i))))
    items.append("<item>\n<title>协议相对链接的新闻</title>\n<link>//www.chinanews.com.cn/gn/10300105.shtml</link>\n"
                 "<pubDate>%s</pubDate>\n</item>\n" % rfc822(when(clock, 55)))
    text = ('<?xml version="1.0" encoding="utf-8"?>\n<rss version="2.0">\n<channel>\n'
            "<title>相对链接</title>\n<link>/</link>\n<description>链接不带主机名</description>\n"
            + "".join(items) + "</channel>\n</rss>\n")
    return text.encode("utf-8"), RSS + "; charset=utf-8"


# -- broken and hostile documents -----------------------------------------------

def html_page(_clock):
    text = ('<!DOCTYPE html>\n<html lang="zh-CN">\n<head>\n<meta charset="utf-8">\n'
            "<title>安全验证</title>\n</head>\n<body>\n<div class=\"box\">\n<h1>访问过于频繁</h1>\n"
            "<p>请完成下方验证后继续访问。</p>\n<form action=\"/verify\" method=\"post\">"
            "<input type=\"text\" name=\"code\"><button>提交</button></form>\n"
            "<p><a href=\"https://www.chinanews.com.cn/\">返回首页</a></p>\n</div>\n</body>\n</html>\n")
    return text.encode("utf-8"), "text/html; charset=utf-8"


def truncated(clock):
    """The headline feed cut inside the fourth item's title, mid-character."""
    body, kind = headline(clock)
    items = body.split(b"<item>")
    title = items[4].index(b"<title>") + len(b"<title>")
    cut = len(b"<item>".join(items[:4])) + len(b"<item>") + title + 4  # inside a 3-byte character
    return body[:cut], kind


def malformed(clock):
    t = [rfc822(when(clock, age)) for age in (8, 20, 31)]
    text = ('<?xml version="1.0" encoding="utf-8"?>\n<rss version="2.0">\n<channel>\n'
            "<title>格式错误的新闻源</title>\n<link>http://www.example.cn/</link>\n"
            "<item>\n<title>标签没有配对的新闻</titel>\n<link>http://www.example.cn/1.html</link>\n"
            "<pubDate>%s</pubDate>\n</item>\n"
            "<item>\n<title>正文里有未闭合的标签</title>\n<description>第一段<br>第二段<p>第三段</description>\n"
            "<link>http://www.example.cn/2.html</link>\n<pubDate>%s</pubDate>\n"
            "<item>\n<title>没有结束的条目\n<link>http://www.example.cn/3.html\n<pubDate>%s</pubDate>\n"
            "</channel>\n</rss>\n<rss>多余的根元素</rss>\n\x00\x01垃圾" % tuple(t))
    return text.encode("utf-8"), RSS + "; charset=utf-8"


def laughs(clock):
    """Entity expansion: a few hundred bytes that stand for 3 GB of text."""
    decls = ['<!ENTITY lol "lol">']
    for level in range(1, 10):
        decls.append('<!ENTITY lol%d "%s">' % (level, ("&lol%s;" % ("" if level == 1 else level - 1)) * 10))
    text = ('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE rss [\n%s\n]>\n'
            '<rss version="2.0">\n<channel>\n<title>实体膨胀</title>\n<link>http://www.example.cn/</link>\n'
            "<item>\n<title>&lol9;</title>\n<link>http://www.example.cn/laughs.html</link>\n"
            "<pubDate>%s</pubDate>\n</item>\n</channel>\n</rss>\n"
            % ("\n".join(decls), rfc822(when(clock, 10))))
    return text.encode("utf-8"), RSS + "; charset=utf-8"


def external(clock, canary, tag=""):
    """Entities whose text lives at CANARY: a reader that fetches them leaks a request.
    (System literals take no entity references: the '&' stands as it is.)"""
    suffix = "&tag=" + tag if tag else ""
    text = ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<!DOCTYPE rss [\n<!ENTITY leak SYSTEM "%s">\n<!ENTITY %% remote SYSTEM "%s">\n%%remote;\n]>\n'
            '<rss version="2.0">\n<channel>\n<title>外部实体</title>\n<link>http://www.example.cn/</link>\n'
            "<item>\n<title>外部实体的新闻&leak;</title>\n<link>http://www.example.cn/external.html</link>\n"
            "<pubDate>%s</pubDate>\n</item>\n</channel>\n</rss>\n"
            % (canary + "?via=entity" + suffix, canary + "?via=dtd" + suffix,
               rfc822(when(clock, 10))))
    return text.encode("utf-8"), RSS + "; charset=utf-8"


CANARY_BODY = b'<!ENTITY canary "fetched">\n'


# -- large ---------------------------------------------------------------------

LARGE_DEFAULT = 20000000
LARGE_MAX = 512 * 1024 * 1024


def large(size, clock):
    """An RSS 2.0 document of exactly SIZE bytes (or its smallest form, when SIZE is less)."""
    head = rss2("大型新闻源", "https://www.chinanews.com.cn/", "基准测试用的大型新闻源", [], clock)
    head, tail = head.split("</channel>")
    head, tail = head.encode("utf-8"), ("</channel>" + tail).encode("utf-8")
    titles = [corpus.mixed_title(i).encode("utf-8") for i in range(97)]
    dates_ = [rfc822(when(clock, m)).encode("ascii") for m in range(0, 1440, 7)]
    room = size - len(head) - len(tail)
    parts, used, n = [head], 0, 0
    while True:
        piece = (b"<item>\n<title>%s\xef\xbc\x88%d\xef\xbc\x89</title>\n"
                 b"<link>https://www.chinanews.com.cn/gn/2024/05-14/%d.shtml</link>\n"
                 b"<description>%s</description>\n<pubDate>%s</pubDate>\n</item>\n"
                 % (titles[n % 97], n, 20000000 + n, titles[(n * 7) % 97], dates_[n % len(dates_)]))
        if used + len(piece) > room - 8:
            break
        parts.append(piece)
        used += len(piece)
        n += 1
    if room - used >= 8:
        parts.append(b"<!--" + b" " * (room - used - 8) + b"-->\n")
    parts.append(tail)
    return b"".join(parts), RSS + "; charset=utf-8"


def etag(body):
    return '"%s"' % hashlib.sha1(body).hexdigest()[:16]
