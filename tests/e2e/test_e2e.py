"""End to end: Vantrel.exe under Xvfb and wine64 against the local news service.

Each scenario is one run of the program, worked through the e2e driver the way a user works
it. Page files are checked byte for byte against the model of the cuts in
tests/cli/reference.py, applied to the very pages the program asked the service for (every
request passes a recording gate of the harness). Screenshots go to <build>/e2e-shots/.
"""

import getpass
import os
import re
import shutil
import sys
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "cli"))

import harness  # noqa: E402
import reference as ref  # noqa: E402

PROMPT = "在这里输入您的新闻关键字"
HEADLINE = "/n?bypass=lamp&m=other&v=headline&pn=1"
HOTKEY = "/buzz.php?p=top10"
WAIT = harness.WAIT
SETTLED = 15000  # ms; the same for a pane that a finished command has already told to navigate

# Button, class, "from" value and title of the thirteen category pages.
CATEGORIES = [
    (1061, "civilnews", "tab", "最新国内新闻"),
    (1060, "internews", "tab", "最新国际新闻"),
    (1063, "mil", "tab", "最新军事新闻"),
    (1062, "finannews", "tab", "最新财经新闻"),
    (1065, "internet", "tabb", "最新互联网新闻"),
    (1064, "housenews", "tab", "最新房产新闻"),
    (1067, "autonews", "tab", "最新汽车新闻"),
    (1066, "sportnews", "tab", "最新体育新闻"),
    (1069, "enternews", "tab", "最新娱乐新闻"),
    (1068, "gamenews", "tab", "最新游戏新闻"),
    (1071, "edunews", "tab", "最新教育新闻"),
    (1070, "technnews", "tab", "最新科技新闻"),
    (1072, "socianews", "tab", "最新社会新闻"),
]
SICHUAN = ("成都 广元 绵阳 德阳 南充 广安 遂宁 内江 乐山 宜宾 自贡 泸州 攀枝花 巴中 达州 资阳 眉山 雅安 甘孜 凉山 阿坝"
           .split())
FAILED_DOWNLOAD = ["CInternetException", "fail"]

RUN = None


def search_target(keyword):
    return "/ns?word=" + ref.encode(ref.gbk(keyword)) + "&tn=news&from=news&cl=2&rn=20&ct=1"


setUpModule, tearDownModule = harness.module_run(__name__)


class Scenario(harness.Scenario):
    def take_boxes(self, count):
        """Reads and dismisses COUNT message boxes one after the other; returns their texts."""
        texts = []
        for _ in range(count):
            shown = RUN.drive("wait-box", WAIT)["boxes"]
            self.assertTrue(shown, "expected message box %d of %d, saw none (after %r)" % (len(texts) + 1, count, texts))
            self.assertEqual(len(shown), 1, "more than one message box at once: %r" % shown)
            texts.append(RUN.drive("dismiss")["dismissed"]["texts"])
        RUN.drive("sync")
        self.assertEqual(self.boxes(), [], "a message box too many after %r" % texts)
        return texts

    def upstream(self, service, target):
        """The service's page for TARGET as the program's download reads it."""
        return ref.fetch(RUN.service.urls[service] + target)


class StartupAndKeyword(Scenario):
    def test_start_page_then_headlines_and_ticker_then_keyword_search_and_esc(self):
        news = RUN.gates["news"]
        news.hold(lambda target: target == HEADLINE)
        self.addCleanup(news.release)
        RUN.remove_output("OutHtml.html")  # left by an earlier scenario
        mark = len(RUN.journal)
        app = self.launch("startup")

        # While the worker waits for the headline page: the start page from the program's
        # directory, a blank ticker, the prompt, and a window that answers.
        self.assertEqual(news.wait_for(lambda target: target == HEADLINE, WAIT / 1000), HEADLINE,
                         "the headline page was never asked for")
        self.wait_text(1040, harness.INSTALL_DIR + "\\img.html")
        self.assertEqual(self.text(1074), "")
        self.assertEqual(self.text(1043), PROMPT)
        self.assertEqual(RUN.drive("window")["caption"], harness.CAPTION)
        self.assertTrue(RUN.drive("sync", 10000)["answered"], "the window does not answer during the download")
        RUN.drive("click", 1028)
        self.assertEqual(RUN.drive("items", 1037)["items"], ["北京"])

        news.release()
        seen = self.wait_text(1040, self.address("SearchTopNewshtml.html"))
        self.assertLessEqual(set(seen), {harness.INSTALL_DIR + "\\img.html", self.address("SearchTopNewshtml.html")})
        self.wait_text(1074, self.address("HotKey.html"))
        self.assertEqual([(s, t) for s, _m, t in RUN.requests_since(mark)],
                         [("news", HEADLINE), ("hotsearch", HOTKEY)])
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"), ref.headline(self.upstream("news", HEADLINE)))
        self.assertEqual(RUN.read_output("HotKey.html"), ref.hotkey(self.upstream("hotsearch", HOTKEY)))
        self.assertEqual(self.boxes(), [])
        RUN.screenshot("startup")

        # The search button with the prompt (as the program put it there): a message, nothing else.
        self.refuse_search("the start-up prompt")

        # A keyword search.
        RUN.drive("settext", 1043, "长江")
        mark = len(RUN.journal)
        RUN.drive("click", 1044)
        self.assertEqual(self.boxes(), [])
        self.assertEqual([t for _s, _m, t in RUN.requests_since(mark)], [search_target("长江")])
        files, _toggle = ref.search(RUN.service.urls["news"], ["长江"], 10)
        self.assertEqual(RUN.read_output("OutHtml.html"), files[0])
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)

        # The keyword is gone when the edit gains the focus; an empty edit is refused, and so
        # is the prompt typed in again; the last search's file and page stay.
        RUN.drive("focus", 1043)
        self.assertEqual(self.text(1043), "")
        self.refuse_search("an empty edit")
        RUN.drive("settext", 1043, PROMPT)
        self.refuse_search("the prompt typed in")

        self.end_with_key(app, "esc")

    def refuse_search(self, case):
        before = RUN.read_output("OutHtml.html")  # None: no file
        pane = self.text(1040)
        mark = len(RUN.journal)
        RUN.drive("click", 1044)
        self.assertEqual(self.take_boxes(1), [["请输入关键字"]], case)
        self.assertEqual(RUN.requests_since(mark), [], case)
        self.assertEqual(RUN.read_output("OutHtml.html"), before, case)
        self.assertEqual(self.text(1040), pane, case)


class RegionsAndCities(Scenario):
    def test_region_labels_fill_the_list_and_a_city_shows_news_weather_and_area_code(self):
        app = self.launch("cities")
        self.wait_until_started()

        # A real mouse click on the map over 四川: the label, not the picture, takes it.
        RUN.drive("mouse", 1003)
        self.assertEqual(self.wait_items(SICHUAN), SICHUAN)
        RUN.drive("click", 1003)
        self.assertEqual(RUN.drive("items", 1037)["items"], SICHUAN, "the list is not emptied before a fill")
        for label, items in ((1028, ["北京"]), (1003, SICHUAN), (1028, ["北京"])):
            RUN.drive("click", label)
            self.assertEqual(RUN.drive("items", 1037)["items"], items, "label %d" % label)

        # 北京 (two weather blocks: four lines), then 成都 (one block: three lines, and the
        # fourth emptied, never 北京's fourth day).
        lines = {}
        for city, code in (("北京", "010"), ("成都", "028")):
            with self.subTest(city=city):
                if city == "成都":
                    RUN.drive("click", 1003)
                mark = len(RUN.journal)
                RUN.drive("select", 1037, 0)  # the region's first city
                self.assertEqual(self.boxes(), [])
                requests = [(s, t) for s, _m, t in RUN.requests_since(mark)]
                weather_query = ref.web_query("", city, "天气")
                area_query = ref.web_query("", city, "区号")
                self.assertEqual([s for s, _t in requests], ["news", "websearch", "websearch"], requests)
                self.assertEqual(requests[0][1], search_target(city))
                self.assertEqual([t for _s, t in requests[1:]], [weather_query, area_query])

                files, _toggle = ref.search(RUN.service.urls["news"], [city], 10)
                self.assertEqual(RUN.read_output("OutHtml.html"), files[0])
                for number, text in ref.weather(self.upstream("websearch", weather_query)):
                    lines[1046 + number] = text.decode("gbk")
                for control in (1047, 1048, 1049, 1050):
                    self.assertEqual(self.text(control), lines.get(control, ""), "weather line %d" % control)
                if city == "成都":
                    self.assertEqual(self.text(1050), "", "weather line 4 after a three-record city")
                area = ref.areacode(self.upstream("websearch", area_query)).decode("gbk")
                self.assertEqual(area, code)
                self.assertEqual(self.text(1051), area)
                self.wait_text(1040, self.address("OutHtml.html"), SETTLED)
            if city == "北京":
                self.assertEqual(len(lines), 4)
                # Away from OutHtml.html, so that the next city's navigation shows.
                RUN.drive("click", 1045)
                self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        RUN.screenshot("city")

        # Enter in the keyword edit searches, as the search button does; the program keeps
        # running, and Esc ends it.
        RUN.drive("click", 1045)
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        RUN.drive("focus", 1043)
        RUN.drive("settext", 1043, "黄河")
        mark = len(RUN.journal)
        RUN.drive("key", "enter", 1043)
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)
        RUN.drive("sync")
        self.assertTrue(app.alive(), "Enter in the keyword edit ended the program")
        self.assertEqual(self.boxes(), [])
        self.assertEqual([(s, t) for s, _m, t in RUN.requests_since(mark)], [("news", search_target("黄河"))])
        files, _toggle = ref.search(RUN.service.urls["news"], ["黄河"], 10)
        self.assertEqual(RUN.read_output("OutHtml.html"), files[0])
        self.end_with_key(app, "esc")



HTTP_OPEN = "Software\\Classes\\http\\shell\\open\\command"
LINK_RECORD = "C:\\links-opened.txt"
# Tab from the map on: city list, keyword, search, 新浪, 最新闻, the categories left to right,
# settings, feedback, the main pane.
TAB_STOPS = [1037, 1043, 1044, 1054, 1045] + [c[0] for c in CATEGORIES] + [1059, 1077, 1040]
ARROWS = {"left": (-1, 0), "right": (1, 0), "up": (0, -1), "down": (0, 1)}


def nearest(rects, start, step):
    """The label an arrow key moves to from START: a model of the window's rule."""
    sx, sy = rects[start][0] + rects[start][2], rects[start][1] + rects[start][3]
    best = None
    for label, (left, top, right, bottom) in rects.items():
        if label == start:
            continue
        dx, dy = left + right - sx, top + bottom - sy
        along, across = dx * step[0] + dy * step[1], dx * step[1] + dy * step[0]
        if along > 0 and (best is None or along + 2 * abs(across) < best[0]):
            best = (along + 2 * abs(across), label)
    return best and best[1]


def key_path(rects, start, goal):
    """The shortest list of (key, label reached) from START to GOAL, or None."""
    ways, todo = {start: []}, [start]
    while todo:
        label = todo.pop(0)
        if label == goal:
            return ways[label]
        for name, step in ARROWS.items():
            nxt = nearest(rects, label, step)
            if nxt is not None and nxt not in ways:
                ways[nxt] = ways[label] + [(name, nxt)]
                todo.append(nxt)
    return None


class KeyboardOnly(Scenario):
    """A region, a city, a category and links, with keys alone (posted as the keyboard does)."""

    def key(self, name, focus):
        """Presses NAME into the focused control and waits for the focus to be in FOCUS."""
        RUN.drive_many([["key", name], ["wait-focus", focus, WAIT]])

    def command_ended(self, mark, count):
        """Waits for COUNT requests after MARK and for the command to end; returns them."""
        for _ in range(300):
            if len(RUN.requests_since(mark)) >= count:
                break
            time.sleep(0.1)
        RUN.drive("sync")
        return [(s, t) for s, _m, t in RUN.requests_since(mark)]

    def test_tab_arrows_space_and_enter_work_the_map_list_buttons_and_links(self):
        driver = "Z:" + RUN.driver_exe.replace("/", "\\")
        RUN.drive("regput", "HKLM", HTTP_OPEN, "", "sz", '"%s" record %s "%%1"' % (driver, LINK_RECORD))
        if os.path.exists(RUN.unix_path(LINK_RECORD)):
            os.remove(RUN.unix_path(LINK_RECORD))
        app = self.launch("keyboard")
        self.wait_until_started()

        # The map is the first stop, at 北京; Space opens it as a click does.
        RUN.drive("wait-focus", 1028, WAIT)
        RUN.drive("key", "space")
        self.assertEqual(self.wait_items(["北京"]), ["北京"])

        # The arrows go from region to region by the labels' places on screen: each to the
        # nearest label that way (a step across counting twice one along), on the shortest
        # way to 四川, where Enter opens it.
        regions = list(range(1003, 1037))
        rects = {r: c["rect"] for r, c in zip(regions, RUN.drive_many([["control", r] for r in regions]))}
        path = key_path(rects, 1028, 1003)
        self.assertIsNotNone(path, "四川 cannot be reached from 北京")
        at = 1028
        for name, expected in path:
            RUN.drive_many([["key", name], ["wait-focus", expected, WAIT]])
            at = expected
        self.assertEqual(at, 1003, "the arrows did not reach 四川")
        RUN.drive("key", "enter")
        self.assertEqual(self.wait_items(SICHUAN), SICHUAN)
        self.assertTrue(app.alive(), "Enter on the map ended the program")

        # Tab: the city list, where a key that selects opens the city and Enter opens it again.
        self.key("tab", 1037)
        RUN.drive("key", "home")
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)
        RUN.drive("sync")
        mark = len(RUN.journal)
        RUN.drive("key", "enter")
        self.assertEqual(self.command_ended(mark, 3)[0], ("news", search_target("成都")))
        self.assertTrue(app.alive(), "Enter on the city list ended the program")

        # On through the stops in their order; Enter on 国内 shows its page.
        for stop in TAB_STOPS[1:TAB_STOPS.index(1061) + 1]:
            self.key("tab", stop)
        mark = len(RUN.journal)
        RUN.drive("key", "enter")
        self.assertEqual(self.command_ended(mark, 1), [("news", CIVIL)])
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        self.assertTrue(RUN.read_output("SearchTopNewshtml.html").startswith(
            ref.gbk('<p><font size="3" color="red">最新国内新闻</font></p>')))
        # 国际's access key from a button: its command.
        mark = len(RUN.journal)
        RUN.drive("key", str(ord("J")))
        self.assertEqual(self.command_ended(mark, 1), [("news", "/n?cmd=4&class=internews&pn=1&from=tab")])
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        self.assertEqual(self.focus(), 1060, "the access key leaves the focus on its button")
        for stop in TAB_STOPS[TAB_STOPS.index(1060) + 1:]:
            self.key("tab", stop)
        self.assertTrue(app.alive())
        self.assertEqual(self.boxes(), [])

        # In the main pane Tab focuses the first link, Tab again the second, and Enter opens
        # the one focused. (Opening one hands the activation to the browser, which Wine does
        # not give back by itself, so one link is opened.)
        page = RUN.read_output("SearchTopNewshtml.html")
        links = []
        for href in re.findall(rb'<a href="?(http://[^" >]+)', page):
            if href.decode("gbk") not in links:
                links.append(href.decode("gbk"))
        self.assertGreater(len(links), 2, page[:200])
        self.key("tab", 1040)
        self.key("tab", 1040)
        RUN.drive("key", "enter")
        self.assertEqual(self.recorded_lines(LINK_RECORD, 1), links[1:2])
        self.assertTrue(app.alive(), "Enter on a link ended the program")
        RUN.screenshot("keyboard")

        # Esc still ends the program.
        self.end_with_key(app, "esc")

    def focus(self):
        return RUN.drive("focused")["focus"]


class NewsCommands(Scenario):
    def test_every_category_button_the_headline_button_and_sina_rewrite_and_show_the_page(self):
        app = self.launch("commands")
        self.wait_until_started()
        for control in (1055, 1056, 1057):
            self.assertFalse(RUN.drive("control", control)["visible"], "portal label %d is visible" % control)
        self.assertTrue(RUN.drive("control", 1054)["visible"])

        rows = [(button, "news", "/n?cmd=4&class=%s&pn=1&from=%s" % (cls, tab), title)
                for button, cls, tab, title in CATEGORIES]
        rows += [(1045, "news", HEADLINE, "目前最新闻"), (1054, "sina", "/", "新浪头条新闻")]
        for control, service, target, title in rows:
            with self.subTest(control=control, title=title):
                # From the search page, so that every command's own navigation shows.
                RUN.drive("settext", 1043, "长江")
                RUN.drive("click", 1044)
                self.wait_text(1040, self.address("OutHtml.html"), SETTLED)

                mark = len(RUN.journal)
                RUN.drive("click", control)
                self.assertEqual(self.boxes(), [])
                self.assertEqual([(s, t) for s, _m, t in RUN.requests_since(mark)], [(service, target)])
                written = RUN.read_output("SearchTopNewshtml.html")
                self.assertTrue(written.startswith(ref.gbk('<p><font size="3" color="red">' + title + "</font></p>")),
                                written[:80])
                page = self.upstream(service, target)
                if control == 1045:
                    expected = ref.headline(page)
                elif control == 1054:
                    expected = ref.portal("sina", page)
                else:
                    expected = ref.category(page, title)
                self.assertEqual(written, expected)
                self.assertGreater(written.count(b"<p>"), 1 + 10, "too few items: the wrong page was cut")
                self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        self.end_with_key(app, "esc")


class ServiceStopped(Scenario):
    def test_failed_downloads_show_two_messages_each_and_every_pane_is_still_navigated(self):
        # The program's own instance of the local service, stopped before the program starts.
        service = harness.Service(os.path.join(RUN.work, "stopped-service"))
        service.start()
        service.stop()
        app = self.launch("stopped", services=service.urls)

        # Start-up: the headline download fails; its page is shown at once, and the boxes
        # follow one at a time, the ticker's behind the headline's.
        shown = RUN.drive("wait-box", WAIT)["boxes"]
        self.assertEqual([box["texts"] for box in shown], [["CInternetException"]])
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        self.assertEqual(self.take_boxes(4), [["CInternetException"], ["fail"]] * 2)
        self.wait_until_started()
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"), ref.headline(b""))
        self.assertEqual(RUN.read_output("HotKey.html"), ref.hotkey(b""))

        # A city: news search, weather and area code each fail, in this order.
        RUN.drive("click", 1003)
        RUN.drive("select", 1037, 0)
        self.assertEqual(self.take_boxes(6), [["CInternetException"], ["fail"]] * 3)
        self.assertEqual(self.text(1051), "未找到区号信息")
        self.assertEqual(RUN.read_output("OutHtml.html"), b"")
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)

        # A category button.
        RUN.drive("click", 1061)
        self.assertEqual(self.take_boxes(2), [["CInternetException"], ["fail"]])
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"), ref.category(b"", "最新国内新闻"))
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)

        self.end_with_key(app, "esc")


CIVIL = "/n?cmd=4&class=civilnews&pn=1&from=tab"
BUSY_SIGN = harness.resource_id("IDC_BUSY_SIGN")
# The longest a sent WM_NULL may wait while a command downloads: a bound for a window that
# answers, far below a download held for seconds.
ANSWER_BOUND_MS = 300


class CommandThread(Scenario):
    """Commands download on the program's command thread: the window keeps answering."""

    def hold_category(self):
        news = RUN.gates["news"]
        news.hold(lambda target: target == CIVIL)
        self.addCleanup(news.release)
        return news

    def press_held(self, news, control=1061):
        RUN.drive("press", control)
        self.assertEqual(news.wait_for(lambda target: target == CIVIL, WAIT / 1000), CIVIL,
                         "the category page was never asked for")

    def search_from_the_edit(self, keyword):
        RUN.drive("settext", 1043, keyword)
        RUN.drive("click", 1044)
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)

    def test_window_answers_and_the_ticker_moves_while_a_page_is_held(self):
        app = self.launch("held")
        self.wait_until_started()
        self.search_from_the_edit("长江")
        news = self.hold_category()
        mark = len(RUN.journal)
        self.press_held(news)

        sign = RUN.drive("control", BUSY_SIGN)
        self.assertEqual((sign["visible"], sign["text"]), (True, "正在下载…"))
        self.assertEqual(self.text(1040), self.address("OutHtml.html"), "the pane changed before the page came")
        answers = RUN.drive("responsive", 2000, 20)
        self.assertEqual(answers["unanswered"], 0, answers)
        self.assertLess(answers["longest_ms"], ANSWER_BOUND_MS, answers)
        self.assertEqual(answers["busy"], answers["count"], "the download ended while it was held")
        # The ticker's marquee scrolls (and stops under the mouse: the pointer goes away).
        RUN.drive("cursor", 0, 0)
        ticker = RUN.drive("control", 1074)["rect"]
        first = RUN.pixels(ticker)
        RUN.drive("ping", 1000)
        second = None
        for _ in range(20):
            second = RUN.pixels(ticker)
            if second != first:
                break
        self.assertNotEqual(first, second, "the ticker stood still during the download")
        RUN.screenshot("held")

        news.release()
        RUN.drive("sync")
        self.assertFalse(RUN.drive("busy")["busy"])
        self.assertFalse(RUN.drive("control", BUSY_SIGN)["visible"])
        self.assertEqual(self.boxes(), [])
        self.assertEqual([(s, t) for s, _m, t in RUN.requests_since(mark)], [("news", CIVIL)])
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"),
                         ref.category(self.upstream("news", CIVIL), "最新国内新闻"))
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        self.end_with_key(app, "esc")

    def test_the_last_command_clicked_is_the_page_that_stays(self):
        app = self.launch("clicks")
        self.wait_until_started()
        news = self.hold_category()
        mark = len(RUN.journal)
        # 国内 held; 国际 clicked while it runs, then a search clicked while 国际 waits.
        self.press_held(news)
        RUN.drive("press", 1060)
        RUN.drive("settext", 1043, "黄河")
        RUN.drive("press", 1044)
        self.assertTrue(RUN.drive("busy")["busy"])
        news.release()
        RUN.drive("sync")

        # In click order, the waiting 国际 replaced by the newer search; the held page is written
        # and the search's page is the one shown.
        self.assertEqual([(s, t) for s, _m, t in RUN.requests_since(mark)],
                         [("news", CIVIL), ("news", search_target("黄河"))])
        self.assertEqual(self.boxes(), [])
        self.assertEqual(self.text(1040), self.address("OutHtml.html"))
        files, _toggle = ref.search(RUN.service.urls["news"], ["黄河"], 10)
        self.assertEqual(RUN.read_output("OutHtml.html"), files[0])
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"),
                         ref.category(self.upstream("news", CIVIL), "最新国内新闻"))
        RUN.drive("ping", 1000)
        self.assertEqual(self.text(1040), self.address("OutHtml.html"), "an earlier command's page came last")
        self.end_with_key(app, "esc")

    def test_ending_during_a_held_download_ends_the_program_at_once(self):
        endings = [
            ("esc", ["key", "esc", 1043]),
            # What the tray menu's 退出 sends.
            ("tray-exit", ["notify", 0x0111, 2, 0]),  # WM_COMMAND, IDCANCEL
            ("logoff", ["notify", 0x0016, 1, 0x80000000]),  # WM_ENDSESSION, ENDSESSION_LOGOFF
        ]
        for label, command in endings:
            with self.subTest(label):
                app = self.launch("end-held-" + label)
                self.wait_until_started()
                news = self.hold_category()
                self.press_held(news)
                started = time.monotonic()
                RUN.drive(*command)
                code = app.wait_exit(WAIT / 1000)
                elapsed = time.monotonic() - started
                news.release()
                self.assertIsNotNone(code, "the program did not end")
                # A program that waited for its download would take until the hold ends.
                self.assertLess(elapsed, 2.0, "the program took %.2f s to end" % elapsed)
                left = [name for name in RUN.output_names() if name.lower().endswith(".tmp")]
                self.assertEqual(left, [], "temporary page files left behind")

    def test_a_stopped_service_shows_the_commands_messages_in_order_owned_by_the_window(self):
        service = harness.Service(os.path.join(RUN.work, "stopped-service-2"))
        service.start()
        service.stop()
        app = self.launch("stopped-owned", services=service.urls)
        self.take_boxes(4)  # the start-up worker's, checked in ServiceStopped
        self.wait_until_started()

        RUN.drive("click", 1003)
        RUN.drive("select", 1037, 0)
        self.assertEqual(self.take_owned_boxes(6), [["CInternetException"], ["fail"]] * 3)
        self.assertEqual(self.text(1051), "未找到区号信息")
        self.assertEqual(self.text(1047), "暂时无此城市的气象信息")
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)
        RUN.drive("click", 1061)
        self.assertEqual(self.take_owned_boxes(2), [["CInternetException"], ["fail"]])
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"), ref.category(b"", "最新国内新闻"))
        self.end_with_key(app, "esc")

    def test_a_click_replaces_the_held_startup_headline_and_the_ticker_still_fills(self):
        news = RUN.gates["news"]
        news.hold(lambda target: target == HEADLINE)
        self.addCleanup(news.release)
        app = self.launch("startup-race")
        self.assertEqual(news.wait_for(lambda target: target == HEADLINE, WAIT / 1000), HEADLINE,
                         "the headline page was never asked for")
        mark = len(RUN.journal)
        # The headline's download stays held: the category's page comes at once.
        RUN.drive("click", 1061)
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"),
                         ref.category(self.upstream("news", CIVIL), "最新国内新闻"))
        self.wait_text(1074, self.address("HotKey.html"), SETTLED)
        self.assertEqual([(s, t) for s, _m, t in RUN.requests_since(mark)], [("news", CIVIL), ("hotsearch", HOTKEY)])
        self.assertEqual(self.boxes(), [], "the abandoned download was reported")
        news.release()
        RUN.drive("ping", 1000)
        self.assertEqual(self.text(1040), self.address("SearchTopNewshtml.html"))
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"),
                         ref.category(self.upstream("news", CIVIL), "最新国内新闻"),
                         "the abandoned headline page replaced the category's")
        self.end_with_key(app, "esc")

    def test_a_failing_command_never_holds_the_next_one_up(self):
        app = self.launch("failing-then-working")
        self.wait_until_started()
        # Sina's page is held, then breaks off.
        gate = RUN.gates["sina"]
        gate.hold(lambda target: True)
        gate.break_off(lambda target: True)
        self.addCleanup(gate.break_off, None)
        self.addCleanup(gate.release)

        mark = len(RUN.journal)
        RUN.drive("press", 1054)
        deadline = time.monotonic() + WAIT / 1000
        while not [s for s, _m, _t in RUN.requests_since(mark) if s == "sina"]:
            self.assertLess(time.monotonic(), deadline, "sina was never asked for")
            time.sleep(0.05)
        # The search waits behind the failing portal.
        RUN.drive("settext", 1043, "长江")
        RUN.drive("press", 1044)
        gate.release()
        shown = RUN.drive("wait-box", WAIT)["boxes"]
        self.assertEqual([box["texts"] for box in shown], [["CInternetException"]])
        # With the box still open the search runs and its page is shown.
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)
        self.assertEqual([box["texts"] for box in RUN.drive("boxes")["boxes"]], [["CInternetException"]])
        files, _toggle = ref.search(RUN.service.urls["news"], ["长江"], 10)
        self.assertEqual(RUN.read_output("OutHtml.html"), files[0])
        self.assertEqual(self.take_boxes(2), [["CInternetException"], ["fail"]])
        self.end_with_key(app, "esc")

    def take_owned_boxes(self, count):
        """As take_boxes, checking that each box is owned by the main window."""
        texts = []
        for _ in range(count):
            shown = RUN.drive("wait-box", WAIT)["boxes"]
            self.assertEqual(len(shown), 1, "expected one message box after %r, saw %r" % (texts, shown))
            self.assertTrue(shown[0]["owned_by_main"], "box %r is not owned by the main window" % shown[0]["texts"])
            texts.append(RUN.drive("dismiss")["dismissed"]["texts"])
        RUN.drive("sync")
        self.assertEqual(self.boxes(), [], "a message box too many after %r" % texts)
        return texts


MARK_OF_THE_WEB = b"<!-- saved from url=(0014)about:internet -->"


class TodaysSources(Scenario):
    """With a sources file in the user's folder every view reads the service's feeds, forecast and board."""

    def user_folder(self, kind):
        return os.path.join(RUN.prefix, "drive_c", "users", getpass.getuser(), "AppData", kind, "Vantrel")

    def write_sources(self):
        """The service's own sources file, through the news gate, asking every time (refresh 0)."""
        news = RUN.service.urls["news"]
        text = urllib.request.urlopen(news + "/demo/sources.ini").read().decode("utf-8")
        text = text.replace(news, RUN.gates["news"].url)
        text = re.sub(r"(?m)^refresh *=.*\n", "", text)
        text = re.sub(r"(?m)^(\[[^\]]+\])$", r"\1\nrefresh = 0", text)
        folder = self.user_folder("Roaming")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "sources.ini"), "w", encoding="utf-8") as out:
            out.write(text)
        # The other scenarios cut pages: no file, no cache.
        self.addCleanup(shutil.rmtree, folder, True)
        self.addCleanup(shutil.rmtree, self.user_folder("Local"), True)

    def down(self, on):
        urllib.request.urlopen(RUN.service.urls["news"] + "/control/down?on=%d" % on).read()

    def page(self, name):
        data = RUN.read_output(name)
        self.assertIsNotNone(data, name)
        return data

    def test_feeds_search_city_ticker_and_the_cached_copy_when_the_service_is_down(self):
        self.write_sources()
        self.addCleanup(self.down, 0)
        mark = len(RUN.journal)
        app = self.launch("sources")
        self.wait_until_started()
        headline = self.page("SearchTopNewshtml.html")
        self.assertTrue(headline.startswith(MARK_OF_THE_WEB), headline[:80])
        self.assertIn("目前最新闻".encode("gbk"), headline)
        self.assertGreaterEqual(headline.count(b"<a href=\"https://"), 5, headline[:400])
        ticker = self.page("HotKey.html")
        self.assertIn(b"<marquee", ticker)
        self.assertGreaterEqual(ticker.count(b"<font size=2 color=red>"), 20, ticker[:300])
        asked = [t for s, _m, t in RUN.requests_since(mark) if s == "news"]
        self.assertIn("/feeds/headline", asked)
        self.assertTrue(any(t.startswith("/api/board") for t in asked), asked)
        RUN.screenshot("sources-startup")

        # A category from its feed.
        RUN.drive("click", 1061)
        page = self.page("SearchTopNewshtml.html")
        self.assertIn("最新国内新闻".encode("gbk"), page)
        self.assertGreaterEqual(page.count(b"<a href="), 3)
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)

        # A search through the search feed, and one without hits.
        RUN.drive("settext", 1043, "大学")
        RUN.drive("click", 1044)
        found = self.page("OutHtml.html")
        self.assertIn("大学".encode("gbk"), found)
        self.assertGreaterEqual(found.count(b"<a href="), 1)
        RUN.drive("settext", 1043, "没有这样的新闻")
        RUN.drive("click", 1044)
        self.assertIn("没有找到".encode("gbk"), self.page("OutHtml.html"))
        self.assertEqual(self.boxes(), [])

        # A city: its news, all four weather lines from the forecast, its area code from the table.
        RUN.drive("click", 1003)
        RUN.drive("select", 1037, 0)  # 成都
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)
        lines = [self.text(1047 + i) for i in range(4)]
        self.assertTrue(lines[0].startswith("现在"), lines)
        for line in lines[1:]:
            self.assertIn("℃", line)
        self.assertEqual(self.text(1051), "028")
        self.assertEqual(self.boxes(), [])
        RUN.screenshot("sources-city")

        # The service down: the cached items under the line that says when they were fetched,
        # no message box; the cached forecast says when it was fetched.
        self.down(1)
        RUN.drive("click", 1061)
        stale = self.page("SearchTopNewshtml.html")
        self.assertIn("更新失败，以下是".encode("gbk"), stale)
        self.assertEqual(stale.count(b"<a href="), page.count(b"<a href="))
        RUN.drive("select", 1037, 0)
        self.assertIn("取得", self.text(1047))
        self.assertEqual(self.text(1051), "028")
        self.assertEqual(self.boxes(), [])
        RUN.screenshot("sources-offline")
        self.end_with_key(app, "esc")


if __name__ == "__main__":
    unittest.main()
