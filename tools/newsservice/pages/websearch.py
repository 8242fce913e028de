"""Web search result pages (/s?wd=...): the frame shared by weather, area code and plain queries."""

from .common import esc, html_head, percent, seed

_STYLE = (
    '<style type="text/css">\n'
    "body{font-size:13px;margin:6px 0 0 8px}#u{float:right}table.result{margin-top:12px}\n"
    ".t{font-size:medium;font-weight:normal;margin:0}.f{font-size:13px;width:32em}.g{color:#008000}\n"
    ".al_table td{padding:0 12px;vertical-align:top}.al_tl{text-align:left}.op_tel{margin:8px 0}\n"
    "</style>\n"
)

_SCRIPT = (
    '<script type="text/javascript">\n'
    "window.bds={se:{},comm:{qid:\"%08x\"}};\n"
    "function c(p){var img=new Image();img.src='http://s.baidu.com/w.gif?'+p.join('&');return true;}\n"
    "</script>\n"
)

_SITES = [
    ("百度百科", "baike.baidu.com", "view"),
    ("百度知道", "zhidao.baidu.com", "question"),
    ("中国天气网", "www.weather.com.cn", "html"),
    ("维基百科", "zh.wikipedia.org", "wiki"),
    ("搜狐", "www.sohu.com", "20081212"),
    ("新浪", "news.sina.com.cn", "c"),
]


def ordinary_results(query, first_id, count=5):
    """Plain web results, as they follow the special boxes on a real result page."""
    rows = []
    for i in range(count):
        name, host, path = _SITES[(seed(query) + i) % len(_SITES)]
        url = "http://%s/%s/%d.htm" % (host, path, 100000 + seed(query, i) % 900000)
        rows.append(
            '<table class="result" id="%d" cellpadding="0" cellspacing="0"><tr><td class="f">\n'
            '<h3 class="t"><a href="%s" target="_blank"><em>%s</em>_%s</a></h3>\n'
            '<font size="-1">关于<em>%s</em>的介绍、最新资讯和相关信息，%s提供详细内容。'
            '<br><span class="g">%s/%s/ 12K 2008-12-11</span> - '
            '<a href="http://cache.baidu.com/c?m=%08x" target="_blank" class="m">百度快照</a></font>\n'
            "</td></tr></table>\n"
            % (first_id + i, url, esc(query), name, esc(query), name, host, path, seed(url)))
    return "".join(rows)


def result_frame(query, boxes):
    """A whole result page for a query, with the given boxes before the plain results."""
    raw = query.encode("gbk", "replace")
    return (
        html_head("百度搜索_%s" % esc(query), extra=_STYLE + _SCRIPT % seed(query))
        + "<body>\n"
        '<div id="u"><a href="http://www.baidu.com/gaoji/preferences.html">搜索设置</a> | '
        '<a href="https://passport.baidu.com/?login">登录</a></div>\n'
        '<div id="head"><a href="http://www.baidu.com/"><img src="http://www.baidu.com/img/logo-yy.gif" '
        'border="0" alt="到百度首页" /></a>\n'
        '<form name="f" action="/s"><input type="text" name="wd" id="kw" size="42" maxlength="100" value="%s" />'
        '<input type="submit" value="百度一下" id="su" /></form></div>\n'
        '<div id="tb">百度一下，找到相关网页约%s篇，用时0.%03d秒</div>\n'
        % (esc(query), "{:,}".format(120000 + seed(query) % 8000000), 1 + seed(query, "t") % 200)
        + '<div id="content_left">\n' + boxes + ordinary_results(query, 1 + (1 if boxes else 0)) + "</div>\n"
        '<p id="page"><strong>1</strong> <a href="/s?wd=%s&pn=10">2</a> <a href="/s?wd=%s&pn=20">3</a> '
        '<a href="/s?wd=%s&pn=10">下一页&gt;</a></p>\n'
        % (percent(raw), percent(raw), percent(raw))
        + '<div id="ft">&copy;2008 Baidu <a href="http://www.baidu.com/duty/">使用百度前必读</a></div>\n'
        "</body>\n</html>\n"
    )
