"""img.html: the start page the main pane shows while the headlines load.

Only the tags the program's own HTML view renders are used (p, br, font,
b), and the text is GBK like every page the program shows.
"""

PAGE = """<p><font size="5" color="#1F4E9A"><b>雁鸣快览</b></font></p>
<p><font size="3" color="#333333">正在获取最新新闻，请稍候……</font></p>
<p><font size="2" color="#808080">点击地图上的省份名称，<br>可查看该地区的城市与新闻。</font></p>
"""


def build():
    return PAGE.replace("\n", "\r\n").encode("gbk")
