"""The hot-search ranking page (buzz.php?p=top10): a table of keyword cells."""

from .common import html_head, percent, seed
from .corpus import HOT_KEYWORDS

RANKING_QUERY = {"p": "top10"}


def _row(rank, word):
    gbk = word.encode("gbk")
    index = 980000 - rank * 17000 - seed("buzz", word) % 9000
    trend = "icon-rise" if seed("trend", word) % 3 else "icon-fall"
    top = ' class="num-top"' if rank <= 3 else ""
    return (
        "<tr>\n"
        '<td class="first"><span%s>%d</span></td>\n'
        '<td class="key"><a href="http://www.baidu.com/baidu?cl=3&tn=SE_baiduhomet8_jmjb7mjw&fr=top1000&wd=%s"'
        ' target="_blank">%s</a></td>\n'
        '<td class="tc"><a href="http://news.baidu.com/ns?tn=news&word=%s" target="_blank">新闻</a> '
        '<a href="http://image.baidu.com/i?tn=baiduimage&word=%s" target="_blank">图片</a></td>\n'
        '<td class="last"><span class="%s">%d</span></td>\n'
        "</tr>\n" % (top, rank, percent(gbk), word, percent(gbk), percent(gbk), trend, index)
    )


def ranking_page():
    head = html_head(
        "百度风云榜_实时热点", extra=(
            '<link rel="stylesheet" type="text/css" href="http://top.baidu.com/css/buzz.css" />\n'
            '<script type="text/javascript">var BUZZ={board:"top10",date:"2008-12-12"};</script>\n'))
    rows = "".join(_row(i + 1, w) for i, w in enumerate(HOT_KEYWORDS))
    return (
        head + "<body>\n"
        '<div id="hd"><a href="http://top.baidu.com/"><img src="http://top.baidu.com/img/logo.gif" '
        'alt="百度风云榜" border="0" /></a>\n'
        '<ul class="nav"><li class="cur"><a href="/buzz.php?p=top10">实时热点</a></li>'
        '<li><a href="/buzz.php?p=top_keyword">七日关注</a></li>'
        '<li><a href="/buzz.php?p=shishi">今日热点</a></li></ul>\n</div>\n'
        '<div id="main">\n<h2>实时热点排行榜 <span class="upd">更新时间：2008-12-12 14:30</span></h2>\n'
        '<table class="list-table" cellpadding="0" cellspacing="0">\n'
        '<tr><th class="first">排名</th><th>关键词</th><th>相关链接</th><th class="last">搜索指数</th></tr>\n'
        + rows +
        "</table>\n</div>\n"
        '<div id="ft">&copy;2008 Baidu <a href="http://www.baidu.com/duty/">免责声明</a></div>\n'
        "</body>\n</html>\n"
    )
