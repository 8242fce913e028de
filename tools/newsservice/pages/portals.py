"""Home pages of the four portals, each with its headline block where the program looks.

Sina, Tencent and NetEase are GBK; Phoenix is UTF-8 (its builder returns text, the
service encodes it).
"""

from . import corpus
from .common import html_head, seed, DAY, MONTH, YEAR

SINA_MARKER = "<!--每行不超过25.5个字-->"
TENCENT_MARKER = '<div id="NewsInfo">'
PHOENIX_MARKER = "<!-- snapshots www:start -->"
NETEASE_MARKER = '<h3 class="main-title">'

SINA_ITEMS, TENCENT_ITEMS, PHOENIX_ITEMS, NETEASE_ITEMS = 20, 35, 20, 25


def _titles(portal, count, offset):
    return [corpus.mixed_title(offset + 7 * i) for i in range(count)]


def _serial(portal, i, digits):
    return "%0*d" % (digits, seed(portal, i) % (10 ** digits))


def _channel_nav(items, style):
    """Channel links of a portal's top bar; they come before the headline block."""
    if style == "li":
        return "".join('<li><a href="http://%s.%s/">%s</a></li>' % (h, d, t) for h, d, t in items)
    return " | ".join('<a href="http://%s.%s/">%s</a>' % (h, d, t) for h, d, t in items)


def sina_page():
    titles = _titles("sina", SINA_ITEMS, 1)
    nav = _channel_nav([("news", "sina.com.cn", "新闻"), ("sports", "sina.com.cn", "体育"),
                        ("ent", "sina.com.cn", "娱乐"), ("finance", "sina.com.cn", "财经"),
                        ("tech", "sina.com.cn", "科技"), ("auto", "sina.com.cn", "汽车"),
                        ("house", "sina.com.cn", "房产"), ("blog", "sina.com.cn", "博客")], "li")
    items = "".join(
        '<li><a href="http://news.sina.com.cn/c/%04d-%02d-%02d/%02d%s.shtml" target="_blank">%s</a></li>\n'
        % (YEAR, MONTH, DAY, 14 - i // 4, _serial("sina", i, 10), t) for i, t in enumerate(titles))
    more = "".join(
        '<li><a href="http://sports.sina.com.cn/o/%04d-%02d-%02d/%s.shtml" target="_blank">%s</a></li>\n'
        % (YEAR, MONTH, DAY, _serial("sinasp", i, 10), corpus.category_title("sportnews", i))
        for i in range(6))
    return (
        html_head("新浪首页", extra=(
            '<meta name="keywords" content="新浪,新浪网,SINA,sina,sina.com.cn,新浪首页,门户,资讯" />\n'
            '<link rel="stylesheet" type="text/css" href="http://i1.sinaimg.cn/home/deco/2008/1212/index.css" />\n'
            '<script type="text/javascript" src="http://i1.sinaimg.cn/home/sinaflash.js"></script>\n'))
        + "<body>\n"
        '<div id="page">\n<div class="top_bar"><ul class="nav">' + nav + "</ul></div>\n"
        '<div class="logo"><a href="http://www.sina.com.cn/"><img src="http://i1.sinaimg.cn/home/deco/2008/0329/logo_home.gif" alt="新浪网" /></a></div>\n'
        '<div class="part_01">\n<h2><a href="http://news.sina.com.cn/">新闻中心</a></h2>\n'
        + SINA_MARKER + "\n"
        '<ul class="list_14">\n' + items + "</ul>\n"
        '<h2><a href="http://sports.sina.com.cn/">体育</a></h2>\n<ul class="list_12">\n' + more + "</ul>\n"
        "</div>\n"
        '<div class="footer"><p><a href="http://corp.sina.com.cn/chn/">新浪简介</a> | '
        '<a href="http://corp.sina.com.cn/eng/">About Sina</a> | <a href="http://ads.sina.com.cn/">广告服务</a></p>\n'
        "<p>Copyright &copy; 1996-2008 SINA Corporation, All Rights Reserved</p></div>\n"
        "</div>\n</body>\n</html>\n"
    )


def tencent_page():
    titles = _titles("tencent", TENCENT_ITEMS, 2)
    # The portal writes its addresses without quotes; every one ends in ".htm".
    rows = []
    for i, t in enumerate(titles):
        url = "http://news.qq.com/a/%04d%02d%02d/%06d.htm" % (YEAR, MONTH, DAY, 1 + seed("qq", i) % 4000)
        cls = " class=f14b" if i % 7 == 0 else ""
        rows.append("<li><a href=%s%s>%s</a></li>\n" % (url, cls, t))
        if i % 7 == 6:
            rows.append('</ul>\n<ul class="newsList">\n')
    return (
        html_head("腾讯首页", extra=(
            '<meta name="description" content="腾讯网从2003年创立至今，已经成为集新闻信息、互动社区、娱乐产品和基础服务为一体的大型综合门户网站。" />\n'
            '<link href="http://mat1.qq.com/www/css/qq2008.css" rel="stylesheet" type="text/css" />\n'))
        + "<body>\n"
        '<div id="topNav">' + _channel_nav([("news", "qq.com", "新闻"), ("sports", "qq.com", "体育"),
                                             ("ent", "qq.com", "娱乐"), ("finance", "qq.com", "财经"),
                                             ("tech", "qq.com", "科技"), ("games", "qq.com", "游戏")], "bar")
        + "</div>\n"
        '<div id="searchBox"><form action="http://www.soso.com/q" target="_blank"><input name="w" type="text" />'
        '<input type="submit" value="搜索" /></form></div>\n'
        + TENCENT_MARKER + "\n"
        '<div class="hd"><h2>要闻</h2></div>\n<ul class="newsList">\n' + "".join(rows) + "</ul>\n</div>\n"
        '<div id="footer"><a href="http://www.tencent.com/">关于腾讯</a> | <a href="http://www.qq.com/contract.shtml">服务条款</a>'
        "<br />Copyright &copy; 1998 - 2008 Tencent. All Rights Reserved</div>\n"
        "</body>\n</html>\n"
    )


def phoenix_page():
    """Text of the Phoenix home page; the service sends it as UTF-8."""
    titles = _titles("phoenix", PHOENIX_ITEMS, 3)
    rows = "".join(
        '<li><a href="http://news.ifeng.com/mainland/%04d%02d/%02d%02d_17_%06d.shtml" target="_blank">%s</a></li>\n'
        % (YEAR, MONTH, MONTH, DAY, 900000 + seed("ifeng", i) % 99999, t) for i, t in enumerate(titles))
    return (
        html_head("凤凰网", charset="utf-8", extra=(
            '<link href="http://res.ifeng.com/css/index2008.css" rel="stylesheet" type="text/css" />\n'
            '<script type="text/javascript" src="http://res.ifeng.com/js/ifeng_home.js"></script>\n'))
        + "<body>\n"
        '<div class="topnav">' + _channel_nav([("news", "ifeng.com", "资讯"), ("finance", "ifeng.com", "财经"),
                                                ("ent", "ifeng.com", "娱乐"), ("phtv", "ifeng.com", "凤凰卫视")], "bar")
        + "</div>\n"
        '<div class="col_L">\n<h2 class="hd"><a href="http://news.ifeng.com/">要闻</a></h2>\n'
        + PHOENIX_MARKER + "\n"
        '<ul class="list01">\n' + rows + "</ul>\n"
        "<!-- snapshots www:end -->\n</div>\n"
        # the copyright sign has no GBK form; the program's conversion turns it into "?"
        '<div class="footer">凤凰新媒体 版权所有 Copyright © 2008 Phoenix New Media Limited All Rights Reserved.</div>\n'
        "</body>\n</html>\n"
    )


def netease_page():
    titles = _titles("netease", NETEASE_ITEMS, 4)

    # The portal sets its headlines in bold and leaves a blank before the tag's ">".
    def anchor(i, t):
        return ('<a href="http://news.163.com/%02d/%02d%02d/%02d/4T%sKQ0001124J.html" ><b>%s</b></a>'
                % (YEAR % 100, MONTH, DAY, 14 - i // 5, _serial("163", i, 4), t))

    rest = "".join("<li>%s</li>\n" % anchor(i, t) for i, t in enumerate(titles) if i)
    return (
        html_head("网易", extra=(
            '<meta name="keywords" content="网易,邮箱,游戏,新闻,体育,娱乐,女性,亚运,论坛,短信,数码,汽车,手机,财经,科技,相册" />\n'
            '<link href="http://img1.cache.netease.com/cnews/css08/index.css" rel="stylesheet" type="text/css" />\n'))
        + "<body>\n"
        '<div class="ntes-nav">' + _channel_nav([("news", "163.com", "新闻"), ("sports", "163.com", "体育"),
                                                 ("ent", "163.com", "娱乐"), ("money", "163.com", "财经"),
                                                 ("tech", "163.com", "科技"), ("auto", "163.com", "汽车")], "bar")
        + "</div>\n"
        '<div class="main-news">\n' + NETEASE_MARKER + anchor(0, titles[0]) + "</h3>\n"
        '<ul class="news-list">\n' + rest + "</ul>\n</div>\n"
        '<div class="ntes-footer"><a href="http://corp.163.com/">About NetEase</a> - <a href="http://corp.163.com/gb/about/overview.html">公司简介</a>'
        " - 网易公司版权所有 &copy;1997-2008</div>\n"
        "</body>\n</html>\n"
    )
