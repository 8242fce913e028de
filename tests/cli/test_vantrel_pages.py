"""vantrel-pages end to end against the local news service: every command
once, its page files checked byte for byte against an independent model of
the cutting rules applied to the same service pages."""

import os
import subprocess
import tempfile
import unittest
import urllib.parse

import reference as ref

PROGRAM = os.environ.get("VANTREL_PAGES", "build/vantrel-pages")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class VantrelPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.urls = ref.service_urls(os.environ["VANTREL_SERVICE_FILE"])
        cls.services = []
        for name in ("news", "websearch", "hotsearch", "sina", "tencent", "phoenix", "netease"):
            cls.services += ["--service", name + "=" + cls.urls[name]]

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.out = os.path.join(self.tmp.name, "pages")
        self.env = dict(os.environ, VANTREL_PROFILE=os.path.join(self.tmp.name, "profile"))

    def tearDown(self):
        self.tmp.cleanup()

    def run_tool(self, *args, options=()):
        command = [PROGRAM, "--out", self.out, *self.services, *options, *args]
        return subprocess.run(command, capture_output=True, env=self.env, timeout=120)

    def page(self, name):
        with open(os.path.join(self.out, name), "rb") as f:
            return f.read()

    def check_ok(self, done):
        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))
        self.assertEqual(done.stderr, b"")

    def test_encode(self):
        done = self.run_tool("encode", "北京")
        self.check_ok(done)
        self.assertEqual(done.stdout, b"%B1%B1%BE%A9\n")

    def test_news_pages(self):
        news = self.urls["news"]
        done = self.run_tool("headline")
        self.check_ok(done)
        self.assertEqual(done.stdout.decode().strip(), os.path.join(self.out, "SearchTopNewshtml.html"))
        self.assertEqual(self.page("SearchTopNewshtml.html"),
                         ref.headline(ref.fetch(news + "/n?bypass=lamp&m=other&v=headline&pn=1")))

        categories = {"civilnews": "国内", "internews": "国际", "mil": "军事", "finannews": "财经",
                      "internet": "互联网", "housenews": "房产", "autonews": "汽车", "sportnews": "体育",
                      "enternews": "娱乐", "gamenews": "游戏", "edunews": "教育", "technnews": "科技",
                      "socianews": "社会"}
        for cls, name in categories.items():
            with self.subTest(cls):
                self.check_ok(self.run_tool("category", cls))
                source = "/n?cmd=4&class=%s&pn=1&from=%s" % (cls, "tabb" if cls == "internet" else "tab")
                expected = ref.category(ref.fetch(news + source), "最新%s新闻" % name)
                self.assertEqual(self.page("SearchTopNewshtml.html"), expected)
                self.assertEqual(expected.count(b"<p>"), 1 + 50)
        self.check_ok(self.run_tool("category", "nomarker"))
        self.assertEqual(self.page("SearchTopNewshtml.html"), ref.gbk('<p><font size="3" color="red">nomarker</font></p>'))

        self.check_ok(self.run_tool("hotkey"))
        hot = ref.hotkey(ref.fetch(self.urls["hotsearch"] + "/buzz.php?p=top10"))
        self.assertEqual(self.page("HotKey.html"), hot)
        self.assertEqual(hot.count(b"</FONT></a>    "), 31)

        for name, items in (("sina", 16), ("tencent", 31), ("phoenix", 16), ("netease", 20)):
            with self.subTest(name):
                self.check_ok(self.run_tool("portal", name))
                base = self.urls[name] + ("/" if name == "netease" else "")
                expected = ref.portal(name, ref.fetch(base))
                self.assertEqual(self.page("SearchTopNewshtml.html"), expected)
                self.assertEqual(expected.count(b"<p>") - (0 if name == "netease" else 1), items)

    def test_search(self):
        news = self.urls["news"]
        keywords = ["北京", "八条有翻页", "翻页无新闻", "五条无翻页", "查无此新闻"]
        for count in (10, 50):
            with self.subTest(count=count):
                # Each search overwrites the file, and the pager toggle goes
                # from one search to the next: run the searches up to each
                # keyword and check the last file against the model's.
                files, _ = ref.search(news, keywords, count)
                for i, keyword in enumerate(keywords):
                    done = self.run_tool("search", *keywords[:i + 1], options=("--count", str(count)))
                    self.check_ok(done)
                    self.assertEqual(done.stdout.decode().splitlines(), [os.path.join(self.out, "OutHtml.html")] * (i + 1))
                    self.assertEqual(self.page("OutHtml.html"), files[i], keyword)
        files, _ = ref.search(news, ["北京"], 50)
        self.assertEqual(files[0].count(b"<p>"), 50)

    def test_city_information(self):
        web = self.urls["websearch"]
        for city in ("石家庄", "北京", "神农架", "成都"):
            with self.subTest(city):
                done = self.run_tool("weather", city)
                self.check_ok(done)
                expected = ref.weather(ref.fetch(ref.web_query(web, city, "天气")))
                lines = ["%d\t%s" % (n, text.decode("gbk")) for n, text in expected]
                self.assertEqual(done.stdout.decode("utf-8").splitlines(), lines)
                if city == "成都":  # three records: line 4 is written, empty
                    self.assertEqual(done.stdout.decode("utf-8").splitlines()[-1], "4\t")
        self.assertEqual(len(ref.weather(ref.fetch(ref.web_query(web, "北京", "天气")))), 4)
        for city, code in (("北京", "010"), ("香港", "00852"), ("西沙", "未找到区号信息")):
            with self.subTest(city):
                done = self.run_tool("areacode", city)
                self.check_ok(done)
                self.assertEqual(done.stdout.decode("utf-8"), code + "\n")

    def test_regions_and_cities(self):
        done = self.run_tool("regions")
        self.check_ok(done)
        with open(os.path.join(ROOT, "res", "chinaaddress.txt"), "rb") as f:
            self.assertEqual(self.page("chinaaddress.txt"), f.read())
        done = self.run_tool("cities", "四川省")
        self.check_ok(done)
        cities = done.stdout.decode("utf-8").splitlines()
        self.assertEqual((len(cities), cities[0], cities[-1]), (21, "成都", "阿坝"))
        self.assertEqual(self.run_tool("cities", "北京").stdout.decode("utf-8"), "北京\n")

    def test_fetch_follows_the_line_rules(self):
        news = self.urls["news"]
        for path in ("/fault/crlf", "/fault/nul", "/fault/longline", "/fault/404", "/fault/redirect"):
            with self.subTest(path):
                done = self.run_tool("fetch", news + path)
                self.check_ok(done)
                target = "/fault/target" if path == "/fault/redirect" else path
                self.assertEqual(done.stdout, ref.fetch(news + target))

    def test_fetch_sends_the_address_as_typed(self):
        # Not turned into the pages' code page first: 北京 leaves in the terminal's UTF-8.
        news = self.urls["news"]
        path = "/fault/crlf/北京-" + os.path.basename(self.tmp.name)
        done = self.run_tool("fetch", news + path)
        self.check_ok(done)
        self.assertEqual(done.stdout, ref.fetch(news + "/fault/crlf"))
        log = os.path.join(os.path.dirname(os.environ["VANTREL_SERVICE_FILE"]), "requests.log")
        with open(log, "rb") as f:
            asked = [urllib.parse.unquote_to_bytes(line.split()[2].decode("ascii", "replace"))
                     for line in f.read().splitlines() if line.startswith(b"news GET /fault/crlf/")]
        self.assertIn(path.encode("utf-8"), asked)

    def test_failures_are_messages_not_errors(self):
        # A body that never ends fails at the download's limit; one announced
        # past it, at once. Only web pages are fetched, as on Windows.
        for url in ("http://127.0.0.1:1/", self.urls["news"] + "/fault/cut", self.urls["news"] + "/fault/endless",
                    self.urls["news"] + "/fault/endless?length=5000000000", "file:///etc/hostname"):
            with self.subTest(url):
                done = self.run_tool("fetch", url)
                self.assertEqual(done.returncode, 0)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr, b"CInternetException\nfail\n")
        stopped = ["--service", "news=http://127.0.0.1:1"]
        done = subprocess.run([PROGRAM, "--out", self.out, *stopped, "headline"], capture_output=True, env=self.env)
        self.assertEqual((done.returncode, done.stderr), (0, b"CInternetException\nfail\n"))
        self.assertEqual(self.page("SearchTopNewshtml.html"), ref.gbk('<p><font size="3" color="red">目前最新闻</font></p>'))

        stall = self.urls["news"] + "/fault/stall?seconds=30"
        env = dict(self.env, VANTREL_STALL_SECONDS="2")
        done = subprocess.run([PROGRAM, "fetch", stall], capture_output=True, env=env, timeout=60)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b"CInternetException\nfail\n"))

    def test_unwritable_output_is_reported(self):
        blocker = os.path.join(self.tmp.name, "file")
        open(blocker, "w").close()
        done = subprocess.run([PROGRAM, "--out", os.path.join(blocker, "sub"), *self.services, "headline"],
                              capture_output=True, env=self.env)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn(os.path.join(blocker, "sub").encode(), done.stderr)

    def test_usage_errors(self):
        for args in ([], ["nonsense"], ["encode"], ["--count", "x", "headline"], ["--service", "bogus=http://x", "headline"],
                     ["portal", "yahoo"], ["--out"]):
            with self.subTest(args=args):
                done = subprocess.run([PROGRAM, *args], capture_output=True, env=self.env)
                self.assertEqual(done.returncode, 2)
                self.assertIn(b"usage:", done.stderr)


if __name__ == "__main__":
    unittest.main()
