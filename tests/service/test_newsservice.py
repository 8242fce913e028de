"""Checks of the local news service (tools/newsservice).

Starts the service on free ports and looks at its pages the way the program does: the
same download rules (carriage returns dropped, lines read in pieces of at most 1023
bytes, each piece kept up to its first NUL) and the same marker cuts (a marker never
matches from the second byte of a GBK character).

Run from the repository root: python3 -m unittest tests/service/test_newsservice.py
"""

import hashlib
import http.client
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import unittest
from urllib.parse import urlsplit

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "cli"))
import reference as ref  # noqa: E402  (the model of the program's download, Find and Mid)

SERVICE = os.path.join(ROOT, "tools", "newsservice", "newsservice.py")
README = os.path.join(ROOT, "tools", "newsservice", "README.md")
NAMES = ["news", "websearch", "hotsearch", "sina", "tencent", "phoenix", "netease", "feedback"]

HEADLINE = "/n?bypass=lamp&m=other&v=headline&pn=1"
CATEGORIES = ["civilnews", "internews", "mil", "finannews", "internet", "housenews", "autonews",
              "sportnews", "enternews", "gamenews", "edunews", "technnews", "socianews"]


g = ref.gbk


def q(text):
    """Percent form of the GBK bytes, as the program's encoder writes it."""
    return ref.encode(ref.gbk(text))


page_text = ref.page_text  # what the program's line-wise download makes of a body


class Text:
    """A page text with the program's Find and Mid."""

    def __init__(self, data):
        self.data = data

    def find(self, marker, start=0):
        return ref.find(self.data, g(marker) if isinstance(marker, str) else marker, start)

    def mid(self, start, count):
        return ref.mid(self.data, start, count)


def cut_headlines(t):
    items, pos = [], 0
    while True:
        b = t.find("<li> &#8226;", pos)
        a = t.find('<a href="http://', b)
        e = t.find("</span>", a)
        if -1 in (b, a, e):
            return items
        items.append(t.mid(a, e - a + 12))
        pos = e


def cut_category(t):
    items, pos = [], t.find("<!--50条最新新闻")
    while pos != -1 and len(items) < 50:
        a = t.find('<a href="http://', pos)
        e = t.find("</a>", a)
        if -1 in (a, e):
            break
        items.append(t.mid(a, e - a))
        pos = e
    return items


def cut_hotkeys(t):
    items, pos = [], 0
    while len(items) < 31:
        c = t.find('<td class="key"><a href=', pos)
        k = t.find('_blank">', c)
        s = k + 8 if k != -1 else -1
        e = t.find("<", s)
        if -1 in (c, k, e):
            break
        items.append((t.mid(c + 16, s - c - 16), t.mid(s, e - s)))
        pos = e
    return items


def cut_portal(t, portal):
    marker, limit = {"sina": ("<!--每行不超过25.5个字-->", 16), "tencent": ('<div id="NewsInfo">', 31),
                     "phoenix": ("<!-- snapshots www:start -->", 16),
                     "netease": ('<h3 class="main-title">', 20)}[portal]
    p = t.find(marker)
    if portal == "phoenix":
        p = t.find("<a href=", p)
    items = []
    while p != -1 and len(items) < limit:
        if portal == "sina":
            s = t.find("<li><a href=", p)
            e = t.find("</a></li>", s)
            if -1 in (s, e):
                break
            items.append(t.mid(s + 4, e - s - 4))
            p = e
        elif portal == "phoenix":
            a = t.find("<a href=", p)
            c = t.find("</a>", a)
            if -1 in (a, c):
                break
            items.append(t.mid(a, c - a))
            p = c
        else:
            a = t.find("<a href=", p)
            h = t.find(".htm" if portal == "tencent" else ">", a)
            c = t.find("</a>", a)
            if -1 in (a, h, c):
                break
            if portal == "tencent":
                items.append(t.mid(a, h - a + 4) + b' target="_blank"' + t.mid(h + 4, c - h))
            else:
                items.append(t.mid(a, h - a - 1) + b' target="_blank">' + t.mid(h + 4, c - h))
            p = c
    return items


def search_items(t, first_page, limit=1000):
    items, pos = [], 0
    while len(items) < limit:
        s = t.find('<td class="text"><a href="', pos)
        e = t.find("</nobr></font><br>", s)
        if -1 in (s, e):
            break
        items.append(t.mid(s + 17, e - s - 3) if first_page else t.mid(s, e - s + 18))
        pos = e
    return items


def pager_links(t):
    """The two relative links the program cuts out of a first result page (None when absent)."""
    links = []
    for marker, offset in (('<div class="pg">1&nbsp;', 31), ("</a>&nbsp;<a href=/ns?", 18)):
        w = t.find(marker)
        e = t.find(">", w + 20) if w != -1 else -1
        links.append(t.mid(w + offset, e - w - offset).decode("ascii") if e != -1 else None)
    return links


def weather_lines(t):
    """(layout, lines) of the weather lookup; layout None when the page has no usable box."""
    count, i = 0, t.find('<strong class="altime_special">', 1)
    while i != -1:
        count += 1
        i = t.find('<strong class="altime_special">', i + 1)
    if count not in (1, 2):
        return None, []
    cur = [0]

    def field(start, end, br=False):
        p = t.find(start, cur[0])
        qq = t.find(end, p + 1 if br else p) if p != -1 else -1
        cur[0] = qq
        if -1 in (p, qq):
            return ""
        return t.mid(p + len(g(start)), qq - p - len(g(start))).decode("gbk")

    def special():
        return [field('<strong class="altime_special">', "</strong><br><div>"),
                field('<strong class="altemp_special">', "</strong><br>"),
                field("<strong>", "</strong>"), field("<span>", "</span>")]

    def day(marker):
        return [field(marker, "<br>"), field("</div>", "<br>"), field("<br>", "<br>", br=True),
                field("<span>", "</span>")]

    records = [special()]
    if count == 2:
        if t.find('<strong class="altime_special">', cur[0]) == -1:
            return "B", ["暂时无此城市的气象信息"]
        records.append(special())
    records += [day('<td class="al_tr al_tl">'), day('<td class="al_tl">')]
    return ("A" if count == 1 else "B"), ["  ".join(r) for r in records]


def area_code(t):
    p = t.find('<span style="font-size:18px;">')
    if p == -1:
        return None
    e = t.find("</span>", p)
    return t.mid(p + 30, e - p - 30).decode("gbk") if e != -1 else ""


class NewsServiceTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.logdir = tempfile.TemporaryDirectory()
        cls.logfile = os.path.join(cls.logdir.name, "requests.log")
        cls.proc = subprocess.Popen([sys.executable, SERVICE, "--port", "0", "--log", cls.logfile],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        cls.lines = []
        for line in cls.proc.stdout:
            line = line.strip()
            if line == "READY":
                break
            cls.lines.append(line)
        else:
            raise RuntimeError("service did not start: " + cls.proc.stderr.read())
        cls.urls = dict(line.split("=", 1) for line in cls.lines)

    @classmethod
    def tearDownClass(cls):
        cls.proc.send_signal(signal.SIGTERM)
        code = cls.proc.wait(timeout=10)
        cls.proc.stdout.close()
        cls.proc.stderr.close()
        cls.logdir.cleanup()
        if code != 0:
            raise AssertionError("service exited with %d on SIGTERM" % code)

    def get(self, service, path, method="GET"):
        parts = urlsplit(self.urls[service])
        conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=30)
        try:
            conn.request(method, path)
            resp = conn.getresponse()
            return resp.status, dict(resp.getheaders()), resp.read()
        finally:
            conn.close()

    def page(self, service, path):
        status, _headers, body = self.get(service, path)
        self.assertEqual(status, 200, path)
        return Text(page_text(body))

    def raw(self, service, path):
        """Status line, headers and whatever body bytes arrive before the server closes."""
        parts = urlsplit(self.urls[service])
        with socket.create_connection((parts.hostname, parts.port), timeout=30) as sock:
            sock.sendall(("GET %s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n"
                          % (path, parts.netloc)).encode("ascii"))
            data = b""
            while True:
                chunk = sock.recv(65536)
                if not chunk:
                    break
                data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = dict(line.split(": ", 1) for line in lines[1:])
        return lines[0], headers, body

    # -- start-up ---------------------------------------------------------------

    def test_lists_every_service_on_its_own_port(self):
        self.assertEqual([line.split("=")[0] for line in self.lines], NAMES)
        for url in self.urls.values():
            self.assertRegex(url, r"^http://127\.0\.0\.1:\d+$")
        self.assertEqual(len({urlsplit(u).port for u in self.urls.values()}), len(NAMES))

    def test_refuses_a_port_in_use_with_a_message(self):
        with socket.socket() as busy:
            busy.bind(("127.0.0.1", 0))
            busy.listen(1)
            port = busy.getsockname()[1]
            # the busy port is the third service's (hotsearch)
            run = subprocess.run([sys.executable, SERVICE, "--port", str(port - 2)],
                                 capture_output=True, text=True, timeout=30)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("cannot listen", run.stderr)
        self.assertNotIn("READY", run.stdout)

    # -- pages ------------------------------------------------------------------

    def test_pages_are_in_their_charsets(self):
        cases = [
            ("news", HEADLINE, "gbk"),
            ("news", "/n?cmd=4&class=mil&pn=1&from=tab", "gbk"),
            ("news", "/ns?word=%s&tn=news&from=news&cl=2&rn=20&ct=1" % q("北京"), "gbk"),
            ("websearch", "/s?wd=" + q("成都天气"), "gbk"),
            ("websearch", "/s?wd=" + q("成都区号"), "gbk"),
            ("hotsearch", "/buzz.php?p=top10", "gbk"),
            ("sina", "/", "gbk"),
            ("tencent", "/", "gbk"),
            ("netease", "/", "gbk"),
            ("feedback", "/", "gbk"),
            ("phoenix", "/", "utf-8"),
        ]
        for service, path, charset in cases:
            with self.subTest(service=service, path=path):
                status, headers, body = self.get(service, path)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], "text/html; charset=" + charset)
                self.assertEqual(int(headers["Content-Length"]), len(body))
                text = body.decode(charset)  # strict: raises on a bad byte
                self.assertRegex(text, "[\u4e00-\u9fff]")
                self.assertIn("<head>", text)
                self.assertTrue(text.rstrip().endswith("</html>"))
                if charset == "utf-8":
                    self.assertRaises(UnicodeDecodeError, body.decode, "gbk")

    def test_same_request_gives_same_bytes(self):
        for service, path in [("news", HEADLINE), ("websearch", "/s?wd=" + q("拉萨天气"))]:
            self.assertEqual(self.get(service, path)[2], self.get(service, path)[2])

    def test_headline_items_cut_whole(self):
        items = cut_headlines(self.page("news", HEADLINE))
        self.assertEqual(len(items), 30)
        for item in items:
            self.assertRegex(item.decode("gbk"),
                             r'^<a href="http://[^"]+" target="_blank"[^>]*>[^<]+</a> <span>[^<]+ \d\d:\d\d</span></li>$')

    def test_category_lists(self):
        for cls in CATEGORIES:
            tab = "tabb" if cls == "internet" else "tab"
            with self.subTest(cls=cls):
                t = self.page("news", "/n?cmd=4&class=%s&pn=1&from=%s" % (cls, tab))
                start = t.find("<!--50条最新新闻")
                self.assertGreater(start, 0)
                self.assertGreater(t.data[:start].count(b'<a href="http://'), 0)
                self.assertGreater(t.data[start:].count(b'<a href="http://'), 50)
                items = cut_category(t)
                self.assertEqual(len(items), 50)
                self.assertEqual(len(set(items)), 50)
                for item in items:
                    self.assertRegex(item.decode("gbk"), r'^<a href="http://[^"]+" target="_blank">[^<]+$')
        # an unknown class, or a tab value the button does not send: a page without the list
        for path in ["/n?cmd=4&class=nomarker&pn=1&from=tab", "/n?cmd=4&class=internet&pn=1&from=tab",
                     "/n?cmd=4&class=civilnews&pn=1&from=tabb"]:
            with self.subTest(path=path):
                t = self.page("news", path)
                self.assertEqual(t.find("<!--50条最新新闻"), -1)
                self.assertIn(b'<a href="http://', t.data)

    def test_hot_keywords(self):
        t = self.page("hotsearch", "/buzz.php?p=top10")
        self.assertEqual(t.data.count(b'<td class="key"><a href='), 40)
        items = cut_hotkeys(t)
        self.assertEqual(len(items), 31)
        self.assertEqual(len({word for _tag, word in items}), 31)
        for tag, word in items:
            self.assertRegex(tag.decode("gbk"), r'^<a href="http://[^" ]+" target="_blank">$')
            self.assertRegex(word.decode("gbk"), r"^[\u4e00-\u9fffA-Z0-9]+$")

    def test_portal_headlines(self):
        cases = [
            ("sina", "gbk", 16, r'^<a href="http://news\.sina\.com\.cn/c/[^"]+\.shtml" target="_blank">[^<]+$'),
            ("tencent", "gbk", 31,
             r'^<a href=http://news\.qq\.com/a/\d+/\d+\.htm target="_blank"( class=f14b)?>[^<]+</a>$'),
            ("phoenix", "utf-8", 16, r'^<a href="http://news\.ifeng\.com/[^"]+" target="_blank">[^<]+$'),
            ("netease", "gbk", 20, r'^<a href="http://news\.163\.com/[^"]+\.html" target="_blank">[^<]+</b></a>$'),
        ]
        for portal, charset, limit, shape in cases:
            with self.subTest(portal=portal):
                status, _h, body = self.get(portal, "/")
                self.assertEqual(status, 200)
                if charset == "utf-8":  # the program converts this one before cutting
                    body = body.decode("utf-8").encode("gbk", "replace")
                items = cut_portal(Text(page_text(body)), portal)
                self.assertEqual(len(items), limit)
                self.assertEqual(len(set(items)), limit)
                for item in items:
                    self.assertRegex(item.decode("gbk"), shape)

    def test_search_pager_links_are_answered(self):
        t = self.page("news", "/ns?word=%s&tn=news&from=news&cl=2&rn=20&ct=1" % q("北京"))
        first = search_items(t, first_page=True)
        self.assertEqual(len(first), 20)
        for item in first:
            self.assertRegex(item.decode("gbk"),
                             r'^<a href="http://[^"]+" target="_blank">.*北京.*</a> <font color="#666666"><nobr>'
                             r"[^<]+ 2008-\d\d-\d\d \d\d:\d\d</nobr></font>$")
        link1, link2 = pager_links(t)
        self.assertRegex(link1, r"^/ns\?word=%B1%B1%BE%A9&pn=20&[^ >]*$")
        self.assertRegex(link2, r"^/ns\?word=%B1%B1%BE%A9&pn=40&[^ >]*$")
        seen = set(first)
        for link in (link1, link2):
            followed = search_items(self.page("news", link), first_page=False)
            self.assertEqual(len(followed), 20, link)
            for item in followed:
                text = item.decode("gbk")
                self.assertTrue(text.startswith('<td class="text"><a href="http://'))
                self.assertTrue(text.endswith("</nobr></font><br>"))
                self.assertIn("北京", text)
            self.assertFalse(seen & {i[17:-4] for i in followed})
            seen |= {i[17:-4] for i in followed}

    def test_search_special_keywords(self):
        # keyword, items on the first page, pager links present, items on a followed page
        cases = [("五条无翻页", 5, False, None), ("查无此新闻", 0, False, None),
                 ("翻页无新闻", 20, True, 0), ("八条有翻页", 8, True, 20), ("a&b <x>", 20, True, 20)]
        for keyword, first, pager, followed in cases:
            with self.subTest(keyword=keyword):
                t = self.page("news", "/ns?word=%s&tn=news&from=news&cl=2&rn=20&ct=1" % q(keyword))
                self.assertEqual(len(search_items(t, True)), first)
                links = pager_links(t)
                self.assertEqual(links != [None, None], pager)
                if pager:
                    for link in links:
                        self.assertIn("word=" + q(keyword) + "&", link)
                        self.assertEqual(len(search_items(self.page("news", link), False)), followed)
                if keyword.startswith("a&b"):
                    self.assertNotIn(b"<x>", t.data)

    def test_weather(self):
        special_a = (r"\d+月\d+日 \d\d:\d\d 更新", r"-?\d+℃")
        special_b = (r"今天(白天|夜间) 12月12日 \d\d:\d\d 发布", r"-?\d+℃")
        day = (r"周. 12月1[34]日", r"[\u4e00-\u9fff]+", r"-?\d+℃～-?\d+℃", r"[\u4e00-\u9fff0-9\-]*风[\u4e00-\u9fff0-9\-]*")
        for city, layout in [("石家庄", "A"), ("乌鲁木齐", "A"), ("某某县", "A"), ("北京", "B"), ("上海", "B"),
                             ("神农架", None), ("西沙", None)]:
            with self.subTest(city=city):
                got, lines = weather_lines(self.page("websearch", "/s?wd=" + q(city + "天气")))
                self.assertEqual(got, layout)
                if layout is None:
                    continue
                specials = 1 if layout == "A" else 2
                self.assertEqual(len(lines), specials + 2)
                head = special_a if layout == "A" else special_b
                for k, line in enumerate(lines):
                    fields = line.split("  ")
                    self.assertEqual(len(fields), 4, line)
                    shape = head + (r"[\u4e00-\u9fff]+", day[3]) if k < specials else day
                    for field, pattern in zip(fields, shape):
                        self.assertRegex(field, "^%s$" % pattern, line)

    def test_area_codes(self):
        cases = [("北京", "010"), ("上海", "021"), ("天津", "022"), ("重庆", "023"), ("香港", "00852"),
                 ("澳门", "00853"), ("成都", "028"), ("广州", "020"), ("石家庄", "0311"),
                 ("西沙", None), ("南沙", None)]
        for city, code in cases:
            with self.subTest(city=city):
                self.assertEqual(area_code(self.page("websearch", "/s?wd=" + q(city + "区号"))), code)
        self.assertRegex(area_code(self.page("websearch", "/s?wd=" + q("某某县区号"))), r"^0\d{3}$")

    def test_feedback_and_unknown_paths(self):
        status, _h, body = self.get("feedback", "/")
        self.assertIn("留言反馈", body.decode("gbk"))
        not_found = self.get("news", "/fault/404")[2]
        for service, path in [("news", "/nothing"), ("sina", "/x.html"), ("hotsearch", "/buzz.php?p=other"),
                              ("feedback", "/fault/unknown")]:
            with self.subTest(path=path):
                status, _h, body = self.get(service, path)
                self.assertEqual(status, 404)
                self.assertEqual(body, not_found)

    # -- fault modes ------------------------------------------------------------

    def test_error_statuses_on_every_service(self):
        for service in NAMES:
            for code in (404, 500):
                with self.subTest(service=service, code=code):
                    status, _h, body = self.get(service, "/fault/%d" % code)
                    self.assertEqual(status, code)
                    self.assertIn(b"<h1>", body)

    def test_redirect(self):
        status, headers, _body = self.get("tencent", "/fault/redirect")
        self.assertEqual(status, 302)
        self.assertEqual(headers["Location"], self.urls["tencent"] + "/fault/target")
        status, _h, body = self.get("tencent", "/fault/target")
        self.assertEqual(status, 200)
        self.assertIn(b"/fault/target", body)

    def test_cut_stops_short_of_its_length(self):
        status, headers, body = self.raw("news", "/fault/cut")
        self.assertIn(" 200 ", status)
        small = self.get("news", "/fault/trickle")[2]
        self.assertEqual(int(headers["Content-Length"]), len(small))
        self.assertLess(len(body), len(small))
        self.assertTrue(small.startswith(body))
        self.assertEqual(len(cut_headlines(Text(body))), 1)

    def test_line_faults_after_download(self):
        small = self.get("news", "/fault/trickle")[2]
        self.assertEqual(len(cut_headlines(Text(small))), 3)
        crlf = self.get("news", "/fault/crlf")[2]
        self.assertEqual(crlf.count(b"\n"), crlf.count(b"\r\n"))
        self.assertEqual(page_text(crlf), small)
        longline = self.get("news", "/fault/longline")[2]
        self.assertGreater(max(len(line) for line in longline.split(b"\n")), 3000)
        self.assertEqual(page_text(longline), longline)
        self.assertEqual(len(cut_headlines(Text(longline))), 20)
        nul = self.get("news", "/fault/nul")[2]
        self.assertIn(b"\0", nul)
        self.assertEqual(len(cut_headlines(Text(page_text(nul)))), 2)

    def test_big_pages(self):
        status, headers, body = self.get("news", "/fault/big")
        self.assertEqual((status, len(body), int(headers["Content-Length"])), (200, 20971520, 20971520))
        status, _h, body = self.get("news", "/fault/bigheadline")
        self.assertEqual(body.count(b"<li> &#8226;"), 100000)
        self.assertGreater(len(body), 19 * 1024 * 1024)

    def test_stall_sends_headers_and_no_body(self):
        status, headers, body = self.raw("sina", "/fault/stall?seconds=1")
        self.assertIn(" 200 ", status)
        self.assertEqual(headers["Content-Length"], "1024")
        self.assertEqual(body, b"")

    def test_readme_documents_the_fault_bytes(self):
        with open(README, encoding="utf-8") as f:
            rows = re.findall(r"^\| `(/fault/[a-z0-9]+)` \| (\d+) \| `([0-9a-f]{64})` \|", f.read(), re.M)
        self.assertGreaterEqual(len(rows), 10)
        for path, size, digest in rows:
            with self.subTest(path=path):
                if path == "/fault/cut":
                    body = self.raw("news", path)[2]
                else:
                    body = self.get("netease", path)[2]
                self.assertEqual((len(body), hashlib.sha256(body).hexdigest()), (int(size), digest))

    def test_requests_are_logged(self):
        path = "/s?wd=" + q("长沙区号")
        self.get("websearch", path)
        self.get("phoenix", "/fault/500")
        with open(self.logfile, encoding="utf-8") as f:
            log = f.read().splitlines()
        self.assertIn("websearch GET %s 200" % path, log)
        self.assertIn("phoenix GET /fault/500 500", log)


if __name__ == "__main__":
    unittest.main()
