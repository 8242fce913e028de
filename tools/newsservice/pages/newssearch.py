"""News search result pages (/ns): 20 result items a page and a pager of relative links.

A few keywords give the edge cases the program's paging has to cope with (SPECIAL).
"""

from .common import article_url, esc, html_head, percent, seed, stamp
from .corpus import SOURCES

PER_PAGE = 20
PAGER_PAGES = 10

# keyword -> (items on the first page, pager on the first page, items on every followed page)
SPECIAL = {
    "五条无翻页": (5, False, 0),
    "查无此新闻": (0, False, 0),
    "翻页无新闻": (20, True, 0),
    "八条有翻页": (8, True, 20),
}
DEFAULT = (PER_PAGE, True, PER_PAGE)

_TITLES = [
    "{k}出台新举措 推动经济平稳较快发展",
    "{k}今冬首场降雪如期而至 交通总体顺畅",
    "{k}地铁新线年底前开通试运营",
    "{k}保障性住房建设提速 首批住户喜迁新居",
    "{k}举办迎新春大型文艺演出",
    "{k}公布十大民生实事完成情况",
    "记者探访{k}春运首日客流",
    "{k}旅游市场持续升温 冬季游受青睐",
    "{k}启动冬季环境整治行动",
    "{k}菜价平稳 市民菜篮子有保障",
    "{k}出租车运价调整方案公布",
    "聚焦{k}：改革开放三十年发展巡礼",
    "{k}举行招聘会 提供岗位逾万个",
    "{k}公安机关开展冬季治安整治",
    "{k}中小学校园安全检查全面展开",
    "{k}农民人均纯收入有望创新高",
    "{k}新建公园正式向市民开放",
    "{k}高速公路迎来车流高峰",
    "{k}科技创新大会召开",
    "网友热议{k}新政 多数表示支持",
    "{k}文化遗产保护工作取得新进展",
    "{k}首家社区卫生服务中心挂牌",
    "{k}冬季供暖全面启动",
]

_SNIPPETS = [
    "据了解，{k}有关部门表示，将进一步做好各项工作，确保群众过上一个欢乐祥和的节日。",
    "记者昨日从{k}获悉，相关工作已全面展开，预计将于明年一季度完成。",
    "{k}市民王先生告诉记者，这几年身边的变化实实在在，日子越过越好。",
    "专家认为，{k}此举有利于稳定市场预期，对扩大内需具有积极意义。",
    "截至目前，{k}已累计投入资金逾十亿元，惠及群众数十万人。",
]


def _hl(keyword):
    return '<font color="#C60A00">%s</font>' % esc(keyword)


def _item(keyword, pn, i):
    n = pn + i
    name, host, section = SOURCES[(seed(keyword, n) + i) % len(SOURCES)]
    k = _hl(keyword)
    title = _TITLES[(n + seed(keyword) % 5) % len(_TITLES)].format(k=k)
    snippet = _SNIPPETS[n % len(_SNIPPETS)].format(k=k)
    url = article_url(host, section, "%s/%d" % (keyword, n))
    related = ""
    if i % 4 == 1:
        related = ('<br><a href="/ns?cl=2&rn=20&tn=news&word=%s&cont=%d" class="c">%d条相同新闻</a>'
                   % (percent(keyword.encode("gbk", "replace")), n, 2 + n % 9))
    return (
        '<table cellspacing="0" cellpadding="2"><tr>'
        '<td class="text"><a href="%s" target="_blank">%s</a> '
        '<font color="#666666"><nobr>%s %s</nobr></font><br>'
        '<font size="-1">%s...</font>%s'
        "</td></tr></table><br>\n" % (url, title, name, stamp(4 + 11 * n, "full"), snippet, related)
    )


def _link(word_q, pn):
    return "/ns?word=%s&pn=%d&cl=2&ct=1&tn=news&rn=20&ie=gbk&bt=0&et=0" % (word_q, pn)


def _pager(word_q, pn):
    """The page numbers: the current one bare, the others as relative links."""
    current = pn // PER_PAGE + 1
    parts = []
    if current > 1:
        parts.append('<a href=%s>&lt;上一页</a>' % _link(word_q, pn - PER_PAGE))
    first = max(1, current - 5)
    for page in range(first, first + PAGER_PAGES):
        if page == current:
            parts.append("%d" % page)
        else:
            parts.append("<a href=%s>%d</a>" % (_link(word_q, (page - 1) * PER_PAGE), page))
    parts.append("<a href=%s>下一页&gt;</a>" % _link(word_q, pn + PER_PAGE))
    return '<div class="pg">' + "&nbsp;".join(parts) + "</div>\n"


def result_page(raw_keyword, pn):
    """The result page for a keyword (GBK bytes as sent) and a result offset."""
    keyword = raw_keyword.decode("gbk", "replace").replace("\ufffd", "?")
    word_q = percent(raw_keyword)
    first_count, has_pager, followed_count = SPECIAL.get(keyword, DEFAULT)
    count = first_count if pn == 0 else followed_count
    pager = has_pager and (pn == 0 or count > 0)
    total = 0 if not first_count else (first_count if not has_pager else 3000 + seed(keyword) % 90000)

    head = html_head("百度新闻搜索_%s" % esc(keyword), extra=(
        '<style type="text/css">body{font-size:12px}.text{font-size:14px;line-height:20px}'
        ".pg{font-size:14px;margin:12px 0}.c{color:#77c}</style>\n"
        '<script type="text/javascript">function G(id){return document.getElementById(id);}</script>\n'))
    form = (
        '<div id="top"><a href="http://news.baidu.com/"><img src="http://news.baidu.com/resource/img/logo_news.gif" '
        'alt="到百度新闻首页" border="0" /></a>\n'
        '<form name="f" action="/ns"><input name="word" size="42" maxlength="100" value="%s" />'
        '<input type="submit" value="百度一下" /><input type="hidden" name="tn" value="news" />'
        '<input type="hidden" name="cl" value="2" /><input type="hidden" name="rn" value="20" /></form>\n'
        "</div>\n" % esc(keyword))
    if count:
        status = ('<div id="r">找到相关新闻约%s篇，用时0.%03d秒</div>\n'
                  % ("{:,}".format(total), 1 + seed(keyword, pn) % 300))
        body = "".join(_item(keyword, pn, i) for i in range(count))
    elif pn == 0:
        status = ""
        body = ('<div class="nors"><p>抱歉，没有找到与<font color="#C60A00">“%s”</font>相关的新闻。</p>\n'
                "<p>建议您：看看输入的文字是否有误；去掉可能不必要的字词；换用意思相近的词语。</p></div>\n"
                % esc(keyword))
    else:
        status = ""
        body = '<div class="nors"><p>没有更多与“%s”相关的新闻了。</p></div>\n' % esc(keyword)
    related = ""
    if count:
        related = ('<table id="rs"><tr><th>相关搜索</th><td><a href="/ns?word=%s%s&tn=news">%s天气</a></td>'
                   '<td><a href="/ns?word=%s%s&tn=news">%s旅游</a></td></tr></table>\n'
                   % (word_q, percent("天气".encode("gbk")), esc(keyword),
                      word_q, percent("旅游".encode("gbk")), esc(keyword)))
    return (
        head + "<body>\n" + form + status + '<div id="content">\n' + body + "</div>\n"
        + (_pager(word_q, pn) if pager else "")
        + related
        + '<div id="ft">&copy;2008 Baidu 此内容系百度根据您的指令自动搜索的结果，不代表百度赞成被搜索网站的内容或立场</div>\n'
        "</body>\n</html>\n"
    )
