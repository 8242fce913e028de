"""News service list pages: the headline list and the thirteen category lists."""

from . import corpus
from .common import article_url, html_head, stamp
from .corpus import source

HEADLINE_QUERY = {"bypass": "lamp", "m": "other", "v": "headline", "pn": "1"}
HEADLINE_ITEMS = 30
CATEGORY_ITEMS = 60
START_MARKER = "<!--50条最新新闻"

_STYLE = (
    '<style type="text/css">\n'
    "body{margin:0;font:12px/1.6 宋体,arial}a{color:#00c}a:visited{color:#800080}\n"
    "#header{height:60px;padding:6px 10px}#nav{background:#e8f0fb;padding:4px 10px}\n"
    ".hdline li{list-style:none;line-height:24px}.time,.tm{color:#666}\n"
    "#footer{text-align:center;color:#77c;padding:16px}\n"
    "</style>\n"
)

_SCRIPT = (
    '<script type="text/javascript">\n'
    "var bdNews={tab:\"%s\",pn:1};\n"
    "function h(obj,url){obj.style.behavior='url(#default#homepage)';obj.setHomePage(url);}\n"
    "function hl(el){if(el&&el.className!='cur'){el.className='on';}}\n"
    "</script>\n"
)


def _search_form():
    return (
        '<div id="header">\n'
        '<a href="http://news.baidu.com/"><img src="http://news.baidu.com/resource/img/logo_news.gif" '
        'width="137" height="46" border="0" alt="到百度新闻首页" /></a>\n'
        '<form name="f" action="/ns" onsubmit="return this.word.value!=\'\'">\n'
        '<input type="text" name="word" size="42" maxlength="100" />\n'
        '<input type="submit" value="百度一下" />\n'
        '<input type="hidden" name="tn" value="news" /><input type="hidden" name="from" value="news" />\n'
        '<input type="hidden" name="cl" value="2" /><input type="hidden" name="rn" value="20" />\n'
        '<input type="hidden" name="ct" value="1" />\n'
        '<input type="radio" name="ct" value="1" checked="checked" />新闻全文 '
        '<input type="radio" name="ct" value="0" />新闻标题\n'
        "</form>\n</div>\n"
    )


def _nav(current):
    """Relative category links, like the service's own tab bar."""
    links = ['<a href="/">首页</a>']
    for cls in corpus.CATEGORY_ORDER:
        label = corpus.CATEGORIES[cls][0]
        tab = "tabb" if cls == "internet" else "tab"
        attr = ' class="cur"' if cls == current else ""
        links.append('<a href="/n?cmd=4&class=%s&pn=1&from=%s"%s>%s</a>' % (cls, tab, attr, label))
    return '<div id="nav">\n%s\n</div>\n' % " | ".join(links)


def _footer():
    return (
        '<div id="footer">\n'
        '<a href="http://news.baidu.com/newsabout.htm">关于百度新闻</a> | '
        '<a href="http://www.baidu.com/search/news_help.html">新闻帮助</a> | '
        '<a href="http://utility.baidu.com/quality/quality_form.php?word=">意见反馈</a><br />\n'
        "&copy;2008 Baidu <a href=\"http://www.baidu.com/duty/\">使用百度前必读</a> "
        "百度新闻由机器自动生成，不代表百度立场\n"
        "</div>\n</body>\n</html>\n"
    )


def headline_item(i, title=None, minutes_ago=None):
    """One bullet of the headline list: bullet, link, source and time in a span, </li>."""
    name, host, section = source(i)
    title = title if title is not None else corpus.mixed_title(i)
    when = stamp(minutes_ago if minutes_ago is not None else 3 + 7 * i, "time")
    return ('<li> &#8226; <a href="%s" target="_blank" mon="ct=1&amp;a=%d&amp;c=top">%s</a> '
            '<span>%s %s</span></li>\n'
            % (article_url(host, section, i), i + 1, title, name, when))


def headline_page_head():
    return (html_head("百度新闻——全球最大的中文新闻平台", extra=_STYLE + _SCRIPT % "headline")
            + "<body>\n" + _search_form() + _nav(None)
            + '<div id="main">\n<h2 class="title">要闻 <span class="time">更新时间：2008年12月12日 14:30</span></h2>\n'
            + '<ul class="hdline">\n')


def headline_page_tail():
    return "</ul>\n</div>\n" + _footer()


def headline_page():
    items = []
    for i in range(HEADLINE_ITEMS):
        if i and i % 10 == 0:
            items.append("</ul>\n<!-- 分组 -->\n<ul class=\"hdline\">\n")
        items.append(headline_item(i))
    return headline_page_head() + "".join(items) + headline_page_tail()


def _category_item(cls, i):
    name, host, section = source(i * 3 + len(cls))
    return ('<li><a href="%s" target="_blank">%s</a> <span class="src">%s</span> '
            '<span class="tm">%s</span></li>\n'
            % (article_url(host, section, cls + str(i)), corpus.category_title(cls, i),
               name, stamp(2 + 6 * i, "short")))


def _hot_box(cls):
    """A few links above the list, as the real page has: they come before the marker."""
    rows = []
    for i in range(4):
        name, host, section = source(i + 5)
        rows.append('<li><a href="%s" target="_blank">%s</a></li>\n'
                    % (article_url(host, section, "hot" + cls + str(i)), corpus.mixed_title(90 + i)))
    return '<div class="hotbox">\n<h3>热点推荐</h3>\n<ul>\n%s</ul>\n</div>\n' % "".join(rows)


def category_page(cls):
    label = corpus.CATEGORIES[cls][0]
    head = html_head("百度新闻搜索——%s新闻" % label, extra=_STYLE + _SCRIPT % cls)
    items = "".join(_category_item(cls, i) for i in range(CATEGORY_ITEMS))
    return (head + "<body>\n" + _search_form() + _nav(cls)
            + '<div id="main">\n' + _hot_box(cls)
            + '<h2 class="title">最新%s新闻</h2>\n' % label
            + START_MARKER + "-->\n<ul>\n" + items + "</ul>\n<!--/最新新闻-->\n"
            + '<div class="more"><a href="/n?cmd=4&class=%s&pn=2&from=tab">更多%s新闻&gt;&gt;</a></div>\n'
            % (cls, label)
            + "</div>\n" + _footer())


def no_list_page(cls):
    """What the service shows for a class it does not know: no list, no marker."""
    head = html_head("百度新闻搜索", extra=_STYLE + _SCRIPT % "none")
    return (head + "<body>\n" + _search_form() + _nav(None)
            + '<div id="main">\n' + _hot_box("none")
            + '<p class="tip">抱歉，您访问的栏目“%s”暂时没有内容，请返回<a href="/">百度新闻首页</a>。</p>\n'
            % cls + "</div>\n" + _footer())


def category_for(query):
    """The class whose list this query gets, or None for the page without a list.

    The query must be exactly what the program's buttons send: the internet tab is the
    one with from=tabb, every other tab has from=tab.
    """
    cls = query.get("class", "")
    if cls not in corpus.CATEGORIES:
        return None
    expected = {"cmd": "4", "class": cls, "pn": "1", "from": "tabb" if cls == "internet" else "tab"}
    return cls if query == expected else None
