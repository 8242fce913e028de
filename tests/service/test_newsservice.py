"""Checks of the local news service (tools/newsservice).

Starts the service on free ports and looks at its pages the way the program does: the
same download rules (carriage returns dropped, lines read in pieces of at most 1023
bytes, each piece kept up to its first NUL) and the same marker cuts (a marker never
matches from the second byte of a GBK character).

Run from the repository root: python3 -m unittest tests/service/test_newsservice.py
"""

import email.utils
import hashlib
import http.client
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
from urllib.parse import quote, urlsplit

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "cli"))
import reference as ref  # noqa: E402  (the model of the program's download, Find and Mid)

SERVICE = os.path.join(ROOT, "tools", "newsservice", "newsservice.py")
README = os.path.join(ROOT, "tools", "newsservice", "README.md")
NAMES = ["news", "websearch", "hotsearch", "sina", "tencent", "phoenix", "netease", "feedback"]

HEADLINE = "/n?bypass=lamp&m=other&v=headline&pn=1"
CATEGORIES = ["civilnews", "internews", "mil", "finannews", "internet", "housenews", "autonews",
              "sportnews", "enternews", "gamenews", "edunews", "technnews", "socianews"]
# the clock the source routes are asked to count from: 2025-05-14 05:20 in Shanghai
SOURCES_NOW = 1747171200

g = ref.gbk


def q(text):
    """Percent form of the GBK bytes, as the program's encoder writes it."""
    return ref.encode(ref.gbk(text))


page_text = ref.page_text  # what the program's line-wise download makes of a body


def as_utf8(document):
    """An XML document in UTF-8 (expat reads no multi-byte code page); GB2312 read as GBK."""
    declared = re.match(rb'<\?xml[^>]*encoding="([^"]+)"', document)
    codec = declared.group(1).decode("ascii").lower() if declared else "utf-8"
    codec = "gbk" if codec == "gb2312" else codec
    if codec == "utf-8":
        return document
    return re.sub(r'encoding="[^"]+"', 'encoding="utf-8"', document.decode(codec), count=1).encode("utf-8")


class Text:
    """A page text with the program's Find and Mid."""

    def __init__(self, data):
        self.data = data

    def find(self, marker, start=0):
        return ref.find(self.data, g(marker) if isinstance(marker, str) else marker, start)

    def mid(self, start, count):
        return ref.mid(self.data, start, count)


def weather_lines(t):
    """(layout, lines) of the weather lookup; layout None when the page has no usable box."""
    layout = {1: "A", 2: "B"}.get(ref.time_markers(t.data))
    records = ref.weather_records(t.data) or []
    return layout, ["  ".join(field.decode("gbk") for field in record) for record in records]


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

    def raw_bytes(self, service, path):
        """Every byte that arrives for a GET before the server closes."""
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
        return data

    def raw(self, service, path):
        """Status line, headers and whatever body bytes arrive before the server closes."""
        head, _, body = self.raw_bytes(service, path).partition(b"\r\n\r\n")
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
        items = ref.headline_items(self.page("news", HEADLINE).data)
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
                items = ref.category_items(t.data)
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
        items = ref.hotkey_items(t.data)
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
                items = ref.portal_items(portal, page_text(body))
                self.assertEqual(len(items), limit)
                self.assertEqual(len(set(items)), limit)
                for item in items:
                    self.assertRegex(item.decode("gbk"), shape)

    def test_search_pager_links_are_answered(self):
        t = self.page("news", "/ns?word=%s&tn=news&from=news&cl=2&rn=20&ct=1" % q("北京"))
        first = ref.search_items(t.data, True, 1000)
        self.assertEqual(len(first), 20)
        for item in first:
            self.assertRegex(item.decode("gbk"),
                             r'^<a href="http://[^"]+" target="_blank">.*北京.*</a> <font color="#666666"><nobr>'
                             r"[^<]+ 2008-\d\d-\d\d \d\d:\d\d</nobr></font>$")
        link1, link2 = (ref.pager_link(t.data, second).decode("ascii") for second in (False, True))
        self.assertRegex(link1, r"^/ns\?word=%B1%B1%BE%A9&pn=20&[^ >]*$")
        self.assertRegex(link2, r"^/ns\?word=%B1%B1%BE%A9&pn=40&[^ >]*$")
        seen = set(first)
        for link in (link1, link2):
            followed = ref.search_items(self.page("news", link).data, False, 1000)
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
                self.assertEqual(len(ref.search_items(t.data, True, 1000)), first)
                links = [ref.pager_link(t.data, second) for second in (False, True)]
                self.assertEqual(links != [None, None], pager)
                if pager:
                    for link in links:
                        self.assertIn("word=" + q(keyword) + "&", link.decode("ascii"))
                        self.assertEqual(len(ref.search_items(self.page("news", link.decode("ascii")).data, False, 1000)),
                                         followed)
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
                 ("西沙", "未找到区号信息"), ("南沙", "未找到区号信息")]
        for city, code in cases:
            with self.subTest(city=city):
                self.assertEqual(ref.areacode(self.page("websearch", "/s?wd=" + q(city + "区号")).data).decode("gbk"), code)
        self.assertRegex(ref.areacode(self.page("websearch", "/s?wd=" + q("某某县区号")).data).decode("gbk"), r"^0\d{3}$")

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
        self.assertEqual(len(ref.headline_items(body)), 1)

    def test_line_faults_after_download(self):
        small = self.get("news", "/fault/trickle")[2]
        self.assertEqual(len(ref.headline_items(small)), 3)
        crlf = self.get("news", "/fault/crlf")[2]
        self.assertEqual(crlf.count(b"\n"), crlf.count(b"\r\n"))
        self.assertEqual(page_text(crlf), small)
        longline = self.get("news", "/fault/longline")[2]
        self.assertGreater(max(len(line) for line in longline.split(b"\n")), 3000)
        self.assertEqual(page_text(longline), longline)
        self.assertEqual(len(ref.headline_items(longline)), 20)
        nul = self.get("news", "/fault/nul")[2]
        self.assertIn(b"\0", nul)
        self.assertEqual(len(ref.headline_items(page_text(nul))), 2)

    def test_big_pages(self):
        status, headers, body = self.get("news", "/fault/big")
        self.assertEqual((status, len(body), int(headers["Content-Length"])), (200, 20971520, 20971520))
        status, _h, body = self.get("news", "/fault/bigheadline")
        self.assertEqual(body.count(b"<li> &#8226;"), 100000)
        self.assertGreater(len(body), 19 * 1024 * 1024)
        crlf = self.get("news", "/fault/bigheadlinecrlf")[2]
        self.assertEqual(crlf.replace(b"\r\n", b"\n"), body)
        shapes = self.get("news", "/fault/bigcrlf")[2]
        self.assertEqual(shapes.count(b"\n"), shapes.count(b"\r\n"))
        self.assertLess(max(len(line) for line in shapes.split(b"\n")), 120)
        shapes = self.get("news", "/fault/bignul")[2]
        self.assertGreater(shapes.count(b"\0"), 10000)
        self.assertGreater(min(len(line) for line in shapes.split(b"\n")[:-1]), 4000)

    def test_stall_sends_headers_and_no_body(self):
        status, headers, body = self.raw("sina", "/fault/stall?seconds=1")
        self.assertIn(" 200 ", status)
        self.assertEqual(headers["Content-Length"], "1024")
        self.assertEqual(body, b"")

    def test_stall_before_headers_and_mid_body(self):
        self.assertEqual(self.raw_bytes("sina", "/fault/stallhead?seconds=1"), b"")
        status, headers, body = self.raw("sina", "/fault/stallbody?seconds=1")
        self.assertIn(" 200 ", status)
        self.assertEqual(headers["Content-Length"], "1024")
        self.assertEqual(body, b"x" * 512)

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


    # -- today's sources --------------------------------------------------------

    def fetch(self, path, headers=None):
        """GET on the news service with request headers; (status, headers, body)."""
        parts = urlsplit(self.urls["news"])
        conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=30)
        try:
            conn.request("GET", path, headers=headers or {})
            resp = conn.getresponse()
            return resp.status, dict(resp.getheaders()), resp.read()
        finally:
            conn.close()

    def control(self, path):
        status, _h, body = self.fetch("/control/" + path)
        self.assertEqual(status, 200, path)
        return json.loads(body)

    def test_well_formed_feeds(self):
        atom, atom03, rss1 = "{http://www.w3.org/2005/Atom}", "{http://purl.org/atom/ns#}", "{http://purl.org/rss/1.0/}"
        # path, element that holds an item, items
        cases = [("/feeds/headline", "channel/item", 8), ("/feeds/atom", atom + "entry", 6),
                 ("/feeds/atom03", atom03 + "entry", 6), ("/feeds/rdf", rss1 + "item", 6),
                 ("/feeds/bom", "channel/item", 5), ("/feeds/dates", "channel/item", 8),
                 ("/feeds/relative", "channel/item", 5), ("/feeds/stale", "channel/item", 4),
                 ("/feeds/empty", "channel/item", 0), ("/feeds/portal/tencent", "channel/item", 8),
                 ("/feeds/portal/phoenix", atom + "entry", 8), ("/feeds/portal/netease", rss1 + "item", 8)]
        cases += [("/feeds/category/" + cls, "channel/item", 8) for cls in CATEGORIES]
        titles = set()
        for path, item, count in cases:
            with self.subTest(path=path):
                status, headers, body = self.fetch(path + "?now=%d" % SOURCES_NOW)
                self.assertEqual(status, 200)
                self.assertIn("charset=utf-8", headers["Content-Type"])
                root = ET.fromstring(body)
                items = root.findall(item)
                self.assertEqual(len(items), count)
                for entry in items:
                    title = entry.find("{*}title")
                    self.assertRegex(title.text, "[\u4e00-\u9fff]")
                if path.startswith("/feeds/category/"):
                    titles |= {e.find("title").text for e in items}
        self.assertEqual(len(titles), 8 * len(CATEGORIES))

    def test_feed_dates_count_back_from_the_clock(self):
        body = self.fetch("/feeds/headline?now=%d" % SOURCES_NOW)[2]
        stamps = [email.utils.parsedate_to_datetime(e.text).timestamp()
                  for e in ET.fromstring(body).findall("channel/item/pubDate")]
        ages = [(SOURCES_NOW - SOURCES_NOW % 60 - t) / 60 for t in stamps]
        self.assertTrue(all(age > 0 for age in ages), ages)
        self.assertNotEqual(ages, sorted(ages), "the document order should not already be newest first")
        self.assertEqual(body.count(b"+0800</pubDate>"), len(stamps) + 1)  # and the channel's
        stale = ET.fromstring(self.fetch("/feeds/stale?now=%d" % SOURCES_NOW)[2])
        newest = max(email.utils.parsedate_to_datetime(e.text).timestamp()
                     for e in stale.findall("channel/item/pubDate"))
        self.assertGreater(SOURCES_NOW - newest, 3 * 86400)
        dates = self.fetch("/feeds/dates")[2].decode("utf-8")
        for form in ("<pubDate>2018-09-18 14:38:10</pubDate>", "<pubDate>2005-5-28 16:05:36</pubDate>"):
            self.assertIn(form, dates)
        self.assertEqual(dates.count("<item>") - dates.count("<pubDate>"), 1)

    def test_feeds_in_other_encodings(self):
        # path, header charset, the bytes' codec, a codec the bytes fail in, text that must be there
        cases = [("/feeds/gb2312", "gb2312", "gbk", "gb2312", "王喆 堃华 镕铸"),
                 ("/feeds/portal/sina", "gb2312", "gbk", "utf-8", "新浪新闻"),
                 ("/feeds/big5", "big5", "big5", "utf-8", "臺北市"),
                 ("/feeds/liar", "utf-8", "gbk", "utf-8", "房产资讯")]
        for path, label, codec, wrong, words in cases:
            with self.subTest(path=path):
                status, headers, body = self.fetch(path)
                self.assertEqual((status, headers["Content-Type"]), (200, "text/xml; charset=" + label))
                self.assertIn(('encoding="%s"' % label).encode("ascii"), body[:60])
                self.assertRaises(UnicodeDecodeError, body.decode, wrong)
                text = body.decode(codec)
                for word in words.split():
                    self.assertIn(word, text)
                # well-formed once the text is in UTF-8 and says so
                ET.fromstring(re.sub(r'encoding="[^"]+"', 'encoding="utf-8"', text, count=1).encode("utf-8"))
        self.assertTrue(self.fetch("/feeds/bom")[2].startswith(b"\xef\xbb\xbf<?xml"))

    def test_broken_and_hostile_feeds(self):
        base = self.urls["news"]
        # path, bytes that must be in it, parses as XML
        cases = [("/feeds/chinanews", [b"&nbsp;", b"&mdash;", b"&ldquo;", b"?from=rss&src=", b"&amp;quot;",
                                       b"<link><![CDATA[", b"<pubDate><![CDATA[", b"<script>", b"<b>"], False),
                 ("/feeds/html", [b"<!DOCTYPE html>", b"<form"], False),
                 ("/feeds/malformed", [b"</titel>", b"\x00"], False),
                 ("/feeds/laughs", [b'<!ENTITY lol9 "&lol8;&lol8;', b"<title>&lol9;</title>"], None),
                 ("/feeds/external?tag=x1", [('SYSTEM "%s/feeds/canary?via=entity&tag=x1"' % base).encode(),
                                             b"%remote;", b"&leak;"], None)]
        for path, needles, parses in cases:
            with self.subTest(path=path):
                status, _h, body = self.fetch(path)
                self.assertEqual(status, 200)
                for needle in needles:
                    self.assertIn(needle, body)
                if parses is False:
                    self.assertRaises(ET.ParseError, ET.fromstring, body)
        # one story under two links
        body = self.fetch("/feeds/chinanews")[2].decode("utf-8")
        pairs = re.findall(r"<title>([^<]+)</title>\n<link>([^<]+)</link>", body)
        self.assertTrue(any(a[0] == b[0] and a[1] != b[1] for a, b in zip(pairs, pairs[1:])), pairs)
        # the truncated feed is the headline feed cut inside an item, mid-character
        whole = self.fetch("/feeds/headline?now=%d" % SOURCES_NOW)[2]
        status, headers, cut = self.fetch("/feeds/truncated?now=%d" % SOURCES_NOW)
        self.assertEqual((status, int(headers["Content-Length"])), (200, len(cut)))
        self.assertTrue(whole.startswith(cut) and len(cut) < len(whole))
        self.assertRaises(UnicodeDecodeError, cut.decode, "utf-8")
        self.assertEqual(cut.count(b"<item>") - cut.count(b"</item>"), 1)
        status, _h, body = self.fetch("/feeds/500")
        self.assertEqual(status, 500)

    def test_search_feed(self):
        for keyword, found in [("北京", True), ("上海", True), ("没有这样的新闻", False), ("", False)]:
            with self.subTest(keyword=keyword):
                status, _h, body = self.fetch("/feeds/search?q=" + quote(keyword.encode("utf-8")))
                self.assertEqual(status, 200)
                titles = [e.text for e in ET.fromstring(body).findall("channel/item/title")]
                self.assertEqual(bool(titles), found)
                self.assertTrue(all(keyword in t for t in titles), titles)

    def test_large_feed_has_the_size_asked_for(self):
        status, _h, body = self.fetch("/feeds/large?bytes=300000")
        self.assertEqual((status, len(body)), (200, 300000))
        self.assertGreater(len(ET.fromstring(body).findall("channel/item")), 500)

    def test_conditional_requests_are_answered_and_counted(self):
        path = "/feeds/category/mil?tag=cond"
        status, headers, body = self.fetch(path)
        self.assertEqual(status, 200)
        etag, stamp = headers["ETag"], headers["Last-Modified"]
        # request headers, expected status
        cases = [({"If-None-Match": etag}, 304), ({"If-None-Match": '"other", ' + etag}, 304),
                 ({"If-Modified-Since": stamp}, 304), ({"If-None-Match": '"other"'}, 200),
                 ({"If-Modified-Since": "Thu, 01 Jan 2004 00:00:00 GMT"}, 200),
                 ({"If-Modified-Since": "not a date"}, 200)]
        for request, expected in cases:
            with self.subTest(request=request):
                status, headers, again = self.fetch(path, request)
                self.assertEqual(status, expected)
                self.assertEqual(headers["ETag"], etag)
                self.assertEqual(again, b"" if expected == 304 else body)
        counts = self.control("counts?path=/feeds/category/mil&tag=cond&reset=1")["counts"]
        self.assertEqual(counts, {"200": 4, "304": 3})
        self.assertEqual(self.control("counts?path=/feeds/category/mil&tag=cond")["counts"], {})

    def test_down_switch_takes_only_its_tag_down(self):
        self.assertEqual(self.fetch("/feeds/headline?tag=down1")[0], 200)
        self.control("down?on=1&tag=down1")
        try:
            for path in ("/feeds/headline?tag=down1", "/api/board?tag=down1",
                         "/v1/forecast?latitude=30&longitude=120&current=temperature_2m&tag=down1"):
                with self.subTest(path=path):
                    status, headers, _body = self.fetch(path)
                    self.assertEqual((status, headers.get("Retry-After")), (503, "120"))
            self.assertEqual(self.fetch("/feeds/headline?tag=down2")[0], 200)
            self.control("down?on=1&tag=down2&how=close")
            self.assertEqual(self.raw_bytes("news", "/feeds/headline?tag=down2"), b"")
        finally:
            self.control("down?on=0&tag=down1")
            self.control("down?on=0&tag=down2")
        self.assertEqual(self.fetch("/feeds/headline?tag=down1")[0], 200)
        self.assertEqual(self.control("counts?path=/feeds/headline&tag=down1")["counts"], {"200": 2, "503": 1})
        self.assertEqual(self.control("counts?path=/feeds/headline&tag=down2")["counts"], {"200": 1, "close": 1})

    def test_canary_records_who_fetched_it(self):
        body = self.fetch("/feeds/external?tag=bird")[2].decode("utf-8")
        self.assertEqual(self.control("canary?tag=bird")["hits"], 0)  # serving the feed fetches nothing
        entity = re.search(r'<!ENTITY leak SYSTEM "([^"]+)">', body).group(1)
        self.assertEqual(urlsplit(entity).netloc, urlsplit(self.urls["news"]).netloc)
        self.assertEqual(self.fetch(urlsplit(entity).path + "?" + urlsplit(entity).query)[0], 200)
        record = self.control("canary?tag=bird&reset=1")
        self.assertEqual((record["hits"], record["requests"]), (1, ["/feeds/canary?via=entity&tag=bird"]))
        self.assertEqual(self.control("canary?tag=bird")["hits"], 0)

    def test_slow_and_stalled_feeds(self):
        whole = self.fetch("/feeds/headline?now=%d" % SOURCES_NOW)[2]
        self.assertEqual(self.fetch("/feeds/slow?seconds=1&now=%d" % SOURCES_NOW)[2], whole)
        status, headers, body = self.raw("news", "/feeds/stall?seconds=1")
        self.assertIn(" 200 ", status)
        self.assertEqual(int(headers["Content-Length"]), len(whole))
        self.assertEqual(body, b"")

    def test_forecast_answers_the_names_asked_for(self):
        where = "/v1/forecast?latitude=39.9042&longitude=116.4074&timezone=Asia%2FShanghai"
        # query, current keys, daily keys, days, current_weather
        cases = [("&current=temperature_2m,weather_code&daily=weather_code,temperature_2m_max,temperature_2m_min"
                  "&forecast_days=3", ["temperature_2m", "weather_code"],
                  ["weather_code", "temperature_2m_max", "temperature_2m_min"], 3, False),
                 ("&current=temperature_2m,weathercode&daily=weathercode,temperature_2m_max&forecast_days=2",
                  ["temperature_2m", "weathercode"], ["weathercode", "temperature_2m_max"], 2, False),
                 ("&current_weather=true&daily=temperature_2m_min", [], ["temperature_2m_min"], 7, True)]
        for query, current, daily, days, legacy in cases:
            with self.subTest(query=query):
                status, headers, body = self.fetch(where + query + "&now=%d" % SOURCES_NOW)
                self.assertEqual((status, headers["Content-Type"]), (200, "application/json; charset=utf-8"))
                answer = json.loads(body)
                self.assertEqual((answer["timezone"], answer["utc_offset_seconds"]), ("Asia/Shanghai", 28800))
                self.assertAlmostEqual(answer["latitude"], 39.9, delta=0.1)
                if current:
                    self.assertEqual(list(answer["current"]), ["time", "interval"] + current)
                    self.assertEqual(list(answer["current_units"]), ["time", "interval"] + current)
                    for name in current:
                        self.assertIsInstance(answer["current"][name], (int, float), name)
                else:
                    self.assertNotIn("current", answer)
                self.assertEqual(list(answer["daily"]), ["time"] + daily)
                self.assertEqual(len(answer["daily"]["time"]), days)
                self.assertEqual(answer["daily"]["time"][0], "2025-05-14")  # SOURCES_NOW in Shanghai
                for name in daily:
                    self.assertEqual(len(answer["daily"][name]), days)
                    self.assertLess(max(answer["daily"][name]), 100)
                self.assertEqual("current_weather" in answer, legacy)
                if legacy:
                    self.assertIn("weathercode", answer["current_weather"])
                self.assertEqual(self.fetch(where + query + "&now=%d" % SOURCES_NOW)[2], body)
        other = self.fetch("/v1/forecast?latitude=23.13&longitude=113.26&daily=temperature_2m_max&now=%d" % SOURCES_NOW)
        self.assertNotEqual(json.loads(other[2])["daily"]["temperature_2m_max"],
                            json.loads(self.fetch(where + "&daily=temperature_2m_max&now=%d" % SOURCES_NOW)[2])
                            ["daily"]["temperature_2m_max"])
        for bad in ("?latitude=91&longitude=0", "?longitude=0", "?latitude=1&longitude=2&current=temp",
                    "?latitude=1&longitude=2&timezone=Mars%2FBase", "?latitude=1&longitude=2&forecast_days=30"):
            with self.subTest(bad=bad):
                status, _h, body = self.fetch("/v1/forecast" + bad)
                self.assertEqual(status, 400)
                self.assertIs(json.loads(body)["error"], True)

    def test_forecast_faults(self):
        where = ("/v1/forecast?latitude=31.23&longitude=121.47&current=temperature_2m,weather_code"
                 "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=Asia%2FShanghai&forecast_days=3")

        def loads(body):
            return json.loads(body)

        # fault, status, check of the body
        cases = [("missing", 200, lambda b: self.assertNotIn("weather_code", loads(b)["current"])),
                 ("types", 200, lambda b: self.assertIsInstance(loads(b)["current"]["temperature_2m"], str)),
                 ("nulls", 200, lambda b: self.assertIsNone(loads(b)["daily"]["temperature_2m_max"][-1])),
                 ("mismatch", 200, lambda b: self.assertNotEqual(len(loads(b)["daily"]["time"]),
                                                                  len(loads(b)["daily"]["weather_code"]))),
                 ("huge", 200, lambda b: self.assertEqual(loads(b)["current"]["temperature_2m"], float("inf"))),
                 ("deep", 200, lambda b: self.assertRaises(RecursionError, loads, b)),
                 ("invalid", 200, lambda b: self.assertRaises(ValueError, loads, b)),
                 ("500", 500, lambda b: self.assertIn(b"<h1>", b))]
        for name, status, check in cases:
            with self.subTest(fault=name):
                got, _h, body = self.fetch(where + "&fault=" + name)
                self.assertEqual(got, status)
                check(body)
        status, headers, body = self.raw("news", where + "&fault=stall&seconds=1")
        self.assertIn(" 200 ", status)
        self.assertEqual(body, b"")

    def test_hot_board(self):
        status, headers, body = self.fetch("/api/board?platform=wise&tab=realtime")
        self.assertEqual((status, headers["Content-Type"]), (200, "application/json; charset=utf-8"))
        self.assertIn(b"\\u0026sa=fyb_news", body)
        self.assertNotIn(b"&", body)
        board = json.loads(body)
        self.assertIs(board["success"], True)
        card = board["data"]["cards"][0]
        self.assertEqual(len(card["topContent"]), 1)
        self.assertEqual(len(card["content"]), 50)
        self.assertEqual(len({e["word"] for e in card["content"]}), 50)
        for entry in card["content"]:
            self.assertTrue(entry["url"].startswith("https://www.baidu.com/s?wd="))
            self.assertTrue(entry["appUrl"].startswith("https://m.baidu.com/s?word="))
            self.assertEqual(entry["word"], entry["query"])
            self.assertRegex(entry["hotScore"], r"^\d+$")
            self.assertIn(entry["hotTag"], ("0", "1", "3"))
        self.assertEqual(json.loads(self.fetch("/api/board?platform=web&tab=realtime")[2])["data"]["platform"], "pc")

    def test_hot_board_faults(self):
        def content(body):
            return json.loads(body)["data"]["cards"][0]["content"]

        cases = [("invalid", lambda b: self.assertRaises(ValueError, json.loads, b)),
                 ("deep", lambda b: self.assertRaises(RecursionError, json.loads, b)),
                 ("missing", lambda b: self.assertTrue(any("word" not in e for e in content(b)))),
                 ("nourl", lambda b: self.assertTrue(any("url" not in e for e in content(b)))),
                 ("javascript", lambda b: self.assertTrue(any(e["url"].startswith("javascript:") for e in content(b)))),
                 ("huge", lambda b: self.assertGreater(max(len(e["word"]) for e in content(b)), 1 << 20)),
                 ("empty", lambda b: self.assertEqual(content(b), [])),
                 ("nocards", lambda b: self.assertNotIn("cards", json.loads(b)["data"])),
                 ("fail", lambda b: self.assertIs(json.loads(b)["success"], False))]
        for name, check in cases:
            with self.subTest(fault=name):
                status, _h, body = self.fetch("/api/board?platform=wise&tab=realtime&fault=" + name)
                self.assertEqual(status, 200)
                check(body)
        self.assertEqual(self.fetch("/api/board?fault=500")[0], 500)

    def test_sources_file_points_every_section_at_answering_routes(self):
        status, headers, body = self.fetch("/demo/sources.ini?tag=ini")
        self.assertEqual((status, headers["Content-Type"]), (200, "text/plain; charset=utf-8"))
        sections, current = {}, None
        for line in body.decode("utf-8").splitlines():
            line = line.strip()
            if not line or line[0] in ";#":
                continue
            if line.startswith("["):
                current = sections.setdefault(line.strip("[]"), {})
            else:
                key, _, value = line.partition("=")
                current.setdefault(key.strip(), []).append(value.strip())
        expected = (["headline"] + ["category." + c for c in CATEGORIES]
                    + ["portal." + p for p in ("sina", "tencent", "phoenix", "netease")]
                    + ["search", "hotkey", "weather", "areacode"])
        self.assertEqual(sorted(sections), sorted(expected))
        self.assertEqual(sections["hotkey"]["format"], ["board"])
        self.assertEqual(sections["weather"]["format"], ["open-meteo"])
        self.assertEqual((sections["areacode"]["format"], "url" in sections["areacode"]), (["table"], False))
        self.assertEqual(len(sections["headline"]["url"]), 2)
        for name, keys in sections.items():
            for url in keys.get("url", []):
                with self.subTest(section=name, url=url):
                    self.assertTrue(url.startswith(self.urls["news"] + "/"))
                    self.assertIn("tag=ini", url)
                    url = url.replace("{kw}", quote("北京".encode("utf-8"))).replace("{lat}", "30").replace("{lon}", "120")
                    status, _h, answer = self.fetch(url[len(self.urls["news"]):])
                    self.assertEqual(status, 200)
                    if keys.get("format", ["feed"])[0] == "feed":
                        self.assertTrue(ET.fromstring(as_utf8(answer)).findall(".//{*}title"))
                    else:
                        json.loads(answer)


class HoldTest(unittest.TestCase):
    """--hold SECONDS:TEXT answers the matching requests late, and only those."""

    def test_holds_only_matching_requests_and_rejects_bad_values(self):
        proc = subprocess.Popen([sys.executable, SERVICE, "--port", "0", "--hold", "1.5:class=civilnews"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            urls = {}
            for line in proc.stdout:
                if line.strip() == "READY":
                    break
                name, _, url = line.strip().partition("=")
                urls[name] = url
            parts = urlsplit(urls["news"])

            def fetch(path):
                started = time.monotonic()
                conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=30)
                try:
                    conn.request("GET", path)
                    answer = conn.getresponse()
                    return answer.status, answer.read(), time.monotonic() - started
                finally:
                    conn.close()

            held = fetch("/n?cmd=4&class=civilnews&pn=1&from=tab")
            other = fetch("/n?cmd=4&class=internews&pn=1&from=tab")
            self.assertEqual(held[0], 200)
            self.assertIn("<!--50条最新新闻-->".encode("gbk"), held[1])
            self.assertGreaterEqual(held[2], 1.5, "the held page came early")
            self.assertLess(other[2], 1.5, "a page that matches no hold was held")
        finally:
            proc.send_signal(signal.SIGTERM)
            self.assertEqual(proc.wait(timeout=10), 0)
            proc.stdout.close()
        for bad in ("6", "x:class", "-1:class", "601:class", "2:"):
            with self.subTest(bad=bad):
                run = subprocess.run([sys.executable, SERVICE, "--hold", bad], capture_output=True, text=True,
                                     timeout=30)
                self.assertEqual(run.returncode, 2)
                self.assertIn("--hold", run.stderr)
                self.assertNotIn("READY", run.stdout)


if __name__ == "__main__":
    unittest.main()
