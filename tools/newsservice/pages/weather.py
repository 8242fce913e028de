"""Weather result pages: the answer box with the day's block(s) and two forecast day cells."""

import datetime

from .common import DAY, MONTH, WEEKDAYS, YEAR, esc, seed
from .websearch import result_frame

TIME_MARKER = '<strong class="altime_special">'

# Two blocks (daytime and night) instead of one.
TWO_BLOCKS = {"北京", "上海", "广州", "深圳"}
# No weather box at all.
NO_WEATHER = {"神农架", "西沙", "中沙", "南沙"}

# Typical mid-December (low, high) in ℃; other places get a stable made-up pair.
CLIMATE = {
    "北京": (-5, 4), "上海": (3, 10), "天津": (-4, 4), "重庆": (7, 12), "香港": (15, 21), "澳门": (15, 21),
    "广州": (11, 20), "深圳": (13, 21), "哈尔滨": (-22, -11), "长春": (-18, -7), "沈阳": (-14, -2),
    "呼和浩特": (-14, -2), "石家庄": (-4, 6), "太原": (-8, 4), "济南": (-3, 6), "郑州": (-2, 8),
    "西安": (-3, 7), "兰州": (-9, 3), "银川": (-10, 2), "西宁": (-13, 2), "乌鲁木齐": (-16, -6),
    "拉萨": (-8, 8), "成都": (4, 11), "贵阳": (2, 9), "昆明": (3, 16), "南宁": (10, 19), "海口": (17, 24),
    "三亚": (20, 27), "武汉": (2, 10), "长沙": (3, 11), "南昌": (4, 12), "合肥": (1, 9), "南京": (1, 9),
    "杭州": (3, 11), "福州": (10, 18), "厦门": (12, 19), "台北市": (14, 21),
}

# (text, image name)
CONDITIONS = [
    ("晴", "qing"), ("多云", "duoyun"), ("阴", "yin"), ("晴转多云", "qing_duoyun"),
    ("多云转晴", "duoyun_qing"), ("阴转小雨", "yin_xiaoyu"), ("小雨", "xiaoyu"), ("小雪", "xiaoxue"),
    ("雾", "wu"), ("多云转阴", "duoyun_yin"),
]
WINDS = ["北风3-4级", "微风", "东北风2-3级", "西北风4-5级", "南风3-4级", "东风1-2级", "北风4-5级转3-4级"]


def _climate(place):
    if place in CLIMATE:
        return CLIMATE[place]
    low = -10 + seed("low", place) % 21
    return low, low + 6 + seed("span", place) % 5


def _day(place, offset):
    """Low, high, condition and wind of a day, stable for (place, offset)."""
    low, high = _climate(place)
    shift = seed("shift", place, offset) % 5 - 2
    cond = CONDITIONS[seed("cond", place, offset) % len(CONDITIONS)]
    if low + shift > 2 and cond[0] == "小雪":
        cond = ("小雨", "xiaoyu")
    elif high + shift <= 0 and "雨" in cond[0]:
        cond = ("小雪", "xiaoxue")
    return low + shift, high + shift, cond, WINDS[seed("wind", place, offset) % len(WINDS)]


def _img(name, alt):
    return ('<img src="http://www.baidu.com/aladdin/img/weather/%s.gif" alt="%s" width="40" height="40" />'
            % (name, alt))


def _special(time_text, temp_text, cond, wind):
    """One block of the day: the time, the temperature, the weather and the wind."""
    return (
        '<td class="al_tdl">\n'
        + TIME_MARKER + time_text + "</strong><br><div>" + _img(cond[1], cond[0]) + "\n"
        '<strong class="altemp_special">' + temp_text + "</strong><br>\n"
        "<strong>" + cond[0] + "</strong><br>\n"
        "<span>" + wind + "</span></div>\n"
        "</td>\n"
    )


def _day_cell(cls, offset, low, high, cond, wind):
    """A forecast cell: date, weather, temperature range and wind, separated by line breaks."""
    date = datetime.date(YEAR, MONTH, DAY) + datetime.timedelta(days=offset)
    return (
        '<td class="%s">%s %d月%d日<br><div class="al_img">%s</div>%s<br>%d℃～%d℃<br><span>%s</span></td>\n'
        % (cls, WEEKDAYS[date.weekday()], date.month, date.day, _img(cond[1], cond[0]),
           cond[0], low, high, wind)
    )


def weather_page(place):
    """Result page for PLACE + "天气"."""
    query = place + "天气"
    if place in NO_WEATHER:
        return result_frame(query, "")
    low, high, cond, wind = _day(place, 0)
    if place in TWO_BLOCKS:
        night_cond = CONDITIONS[seed("night", place) % 3]
        blocks = (_special("今天白天 %d月%d日 08:00 发布" % (MONTH, DAY), "%d℃" % high, cond, wind)
                  + _special("今天夜间 %d月%d日 18:00 发布" % (MONTH, DAY), "%d℃" % low, night_cond, "微风"))
    else:
        now = low + (high - low) * 2 // 3
        blocks = _special("%d月%d日 14:00 更新" % (MONTH, DAY), "%d℃" % now, cond, wind)
    cells = (_day_cell("al_tr al_tl", 1, *_day(place, 1))
             + _day_cell("al_tl", 2, *_day(place, 2)))
    box = (
        '<table class="result-op" id="1" cellpadding="0" cellspacing="0"><tr><td>\n'
        '<h3 class="t"><a href="http://www.weather.com.cn/weather/%d.shtml" target="_blank">'
        "<em>%s</em>天气预报</a></h3>\n"
        '<table class="al_table" cellpadding="0" cellspacing="0"><tr>\n'
        % (101010100 + seed("wid", place) % 400000, esc(place))
        + blocks + cells
        + "</tr></table>\n"
        '<p class="g">中国天气网 - 数据每3小时更新一次</p>\n'
        "</td></tr></table>\n"
    )
    return result_frame(query, box)
