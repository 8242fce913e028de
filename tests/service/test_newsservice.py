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
import time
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
