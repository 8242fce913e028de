"""Pages that belong to no outside service in particular: feedback, errors."""

from .common import html_head

NOT_FOUND = (
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n"
    "<html><head>\n"
    '<meta http-equiv="Content-Type" content="text/html; charset=gbk">\n'
    "<title>404 Not Found</title>\n"
    "</head><body>\n"
    "<h1>Not Found</h1>\n"
    "<p>抱歉，您要访问的页面不存在。</p>\n"
    "<p>The requested URL was not found on this server.</p>\n"
    "<hr>\n"
    "<address>newsservice at 127.0.0.1</address>\n"
    "</body></html>\n"
)

SERVER_ERROR = (
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n"
    "<html><head>\n"
    '<meta http-equiv="Content-Type" content="text/html; charset=gbk">\n'
    "<title>500 Internal Server Error</title>\n"
    "</head><body>\n"
    "<h1>Internal Server Error</h1>\n"
    "<p>服务器内部错误，请稍后再试。</p>\n"
    "<p>The server encountered an internal error and was unable to complete your request.</p>\n"
    "<hr>\n"
    "<address>newsservice at 127.0.0.1</address>\n"
    "</body></html>\n"
)


def feedback_page():
    return (
        html_head("雁鸣快览 - 留言反馈", extra=(
            '<style type="text/css">body{font:12px 宋体;margin:20px}textarea{width:420px;height:120px}</style>\n'))
        + "<body>\n"
        "<h2>雁鸣快览 留言反馈</h2>\n"
        "<p>欢迎您对雁鸣快览提出意见和建议，我们会认真阅读每一条留言。</p>\n"
        '<form method="post" action="/submit">\n'
        '<p>称呼：<input type="text" name="name" size="20" /></p>\n'
        '<p>电子邮件：<input type="text" name="email" size="30" /></p>\n'
        '<p>留言内容：<br /><textarea name="content"></textarea></p>\n'
        '<p><input type="submit" value="提交留言" /></p>\n'
        "</form>\n"
        "<h3>最新留言</h3>\n"
        "<ul>\n"
        "<li>天气信息很实用，希望能增加更多城市。——小王</li>\n"
        "<li>滚动的热门关键字很方便，谢谢！——网友</li>\n"
        "</ul>\n"
        "</body>\n</html>\n"
    )


def feedback_thanks_page():
    return (html_head("雁鸣快览 - 留言成功")
            + "<body>\n<p>谢谢您的留言！我们会尽快处理。</p>\n"
            '<p><a href="/">返回留言页</a></p>\n</body>\n</html>\n')
