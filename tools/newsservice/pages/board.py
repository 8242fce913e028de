"""A hot-search board answering JSON in the shape of top.baidu.com's api/board:
data.cards[0].content[] with about fifty entries and a pinned entry in topContent[].

The keywords are made up. The board writes '&' inside its addresses as \\u0026, as the
real one does.
"""

import json
from urllib.parse import quote

from .common import seed

CONTENT_TYPE = "application/json; charset=utf-8"

PINNED = "全国各地多措并举做好春季农业生产"
WORDS = [
    "多地迎来今年首场春雨", "新能源汽车下乡活动启动", "高校毕业生求职季开启", "城市夜经济持续升温",
    "国产大飞机完成新航线首飞", "多地公布中考改革方案", "跨境电商出口增速加快", "春季流感进入高发期",
    "博物馆文创产品走红", "老旧小区加装电梯提速", "新版医保目录正式实施", "南方多地遭遇强对流天气",
    "全国铁路客流创新高", "乡村民宿预订量翻番", "网约车新规征求意见", "国产动画电影票房破纪录",
    "青少年近视防控新指南发布", "养老金调整方案公布", "五一假期出游预订火爆", "冷空气将影响北方地区",
    "短视频平台整治虚假营销", "快递业务量同比增长", "高铁新线开通运营", "数字人民币试点扩围",
    "中小学课后服务全覆盖", "多地上调最低工资标准", "航天员出舱活动圆满成功", "城市马拉松报名开启",
    "新型储能项目并网发电", "外卖骑手权益保障新规", "家电以旧换新补贴到账", "多地取消公摊面积试点",
    "国产手机新品发布会", "科学家发现新物种", "全国冰雪季收官", "高考报名人数公布",
    "大熊猫回国后首次亮相", "沙尘天气影响北方多地", "景区门票预约新规", "智能网联汽车道路测试",
    "AI大模型备案数量增加", "国潮品牌海外走红", "夜间公交线路加密", "世界读书日活动丰富",
    "北方多地气温回升", "校园食品安全专项检查", "县城消费市场升温", "职业技能大赛开幕",
    "电动自行车新国标实施", "长江十年禁渔成效显现",
]
TAGS = ["0", "1", "3", "0", "0", "3", "0", "0", "1", "0"]  # 0 none, 1 新, 3 热


def _entry(index, word):
    q = quote(word, safe="")
    score = 4990000 - index * 61000 - seed("board", word) % 30000
    return {
        "appUrl": "https://m.baidu.com/s?word=%s&sa=fyb_news" % q,
        "desc": "%s相关话题引发网友热议，更多详情请关注后续报道。" % word,
        "hotChange": "same",
        "hotScore": str(max(score, 1000)),
        "hotTag": TAGS[seed("tag", word) % len(TAGS)],
        "img": "https://fyb-2.cdn.bcebos.com/hotboard_image/%08x" % seed("img", word),
        "index": index,
        "indexUrl": "",
        "query": word,
        "rawUrl": "https://www.baidu.com/s?wd=%s" % q,
        "show": [],
        "url": "https://www.baidu.com/s?wd=%s&sa=fyb_news&rsv_dl=fyb_news" % q,
        "word": word,
    }


def board(platform="wise", tab="realtime"):
    """The board as a dict."""
    pinned = _entry(0, PINNED)
    pinned.update({"hotScore": "5000000", "hotTag": "0", "isTop": True})
    return {
        "data": {
            "cards": [{
                "component": "hotList",
                "content": [_entry(i, w) for i, w in enumerate(WORDS)],
                "more": 1,
                "moreAppUrl": "https://top.baidu.com/board?platform=wise&tab=%s" % tab,
                "moreUrl": "https://top.baidu.com/board?tab=%s" % tab,
                "text": "实时热搜",
                "topContent": [pinned],
                "typeName": tab,
                "updateTime": "",
            }],
            "curBoardName": "热搜榜",
            "logid": "%d" % (3000000000 + seed("logid", platform, tab) % 999999999),
            "platform": "pc" if platform == "web" else "wise",
            "tabBoard": [{"index": 0, "text": "热搜", "typeName": "realtime"},
                         {"index": 1, "text": "小说", "typeName": "novel"}],
            "tag": [],
        },
        "success": True,
    }


def dump(answer):
    """JSON as the board writes it: UTF-8 text, '&' as \\u0026."""
    return json.dumps(answer, ensure_ascii=False, separators=(",", ":")).replace("&", "\\u0026").encode("utf-8")


def answer(query):
    return dump(board(query.get("platform", "wise"), query.get("tab", "realtime")))


def fault(name, query):
    """The body of fault NAME, or None for an unknown name."""
    good = board(query.get("platform", "wise"), query.get("tab", "realtime"))
    content = good["data"]["cards"][0]["content"]
    if name == "invalid":
        cut = answer(query)[:5000].decode("utf-8", "ignore").encode("utf-8")  # whole characters
        return cut + b"...<!-- upstream timeout -->"
    if name == "missing":
        del good["data"]["cards"][0]["topContent"]
        for k, entry in enumerate(content):
            entry.pop(["word", "query", "url", "hotScore"][k % 4])
        return dump(good)
    if name == "nocards":
        return dump({"data": {"logid": "1"}, "success": True})
    if name == "empty":
        good["data"]["cards"][0]["content"] = []
        good["data"]["cards"][0]["topContent"] = []
        return dump(good)
    if name == "fail":
        return dump({"success": False, "error": {"code": 10001, "message": "请求过于频繁"}})
    if name == "huge":
        content[0]["word"] = content[0]["query"] = "热" * (4 << 20)
        content[1]["hotScore"] = "9" * 400
        content[2]["url"] = "https://www.baidu.com/s?wd=" + "%E7%83%AD" * 200000
        return dump(good)
    if name == "deep":
        depth = 100000
        text = dump(good).decode("utf-8")
        return (text[:-1] + ',"extra":' + "[" * depth + "]" * depth + "}").encode("utf-8")
    if name == "nourl":
        for key in ("url", "appUrl", "rawUrl"):
            content[3].pop(key)
        return dump(good)
    if name == "javascript":
        content[2]["url"] = "javascript:alert(document.cookie)"
        content[2]["appUrl"] = "javascript:location='http://evil.example/?'+document.cookie"
        content[4]["url"] = " JaVaScRiPt:void(0)"
        good["data"]["cards"][0]["topContent"][0]["url"] = "data:text/html,<script>alert(1)</script>"
        return dump(good)
    return None
