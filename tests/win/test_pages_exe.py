"""The Windows build of vantrel-pages under wine64 against the local news
service: the same page files and lines as the cutting rules give."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
import reference as ref  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAM = os.environ["VANTREL_PAGES_EXE"]
WINE_RUN = os.path.join(ROOT, "tools", "wine-run.sh")


class PagesExe(unittest.TestCase):
    def setUp(self):
        self.urls = ref.service_urls(os.environ["VANTREL_SERVICE_FILE"])
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def run_exe(self, *args):
        services = []
        for name in ("news", "websearch", "hotsearch", "sina"):
            services += ["--service", name + "=" + self.urls[name]]
        command = [WINE_RUN, PROGRAM, "--out", "Z:" + self.tmp.name.replace("/", "\\"), *services, *args]
        done = subprocess.run(command, capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done

    def test_pages_and_lines(self):
        self.assertEqual(self.run_exe("encode", "北京").stdout, b"%B1%B1%BE%A9\r\n")

        self.run_exe("headline")
        with open(os.path.join(self.tmp.name, "SearchTopNewshtml.html"), "rb") as f:
            self.assertEqual(f.read(), ref.headline(ref.fetch(self.urls["news"] + "/n?bypass=lamp&m=other&v=headline&pn=1")))

        self.run_exe("portal", "sina")
        with open(os.path.join(self.tmp.name, "SearchTopNewshtml.html"), "rb") as f:
            self.assertEqual(f.read(), ref.portal("sina", ref.fetch(self.urls["sina"])))

        self.run_exe("search", "八条有翻页", "北京")
        files, _ = ref.search(self.urls["news"], ["八条有翻页", "北京"], 10)
        with open(os.path.join(self.tmp.name, "OutHtml.html"), "rb") as f:
            self.assertEqual(f.read(), files[-1])

        done = self.run_exe("fetch", self.urls["news"] + "/fault/crlf")
        self.assertEqual(done.stdout, ref.fetch(self.urls["news"] + "/fault/crlf"), "fetch writes bytes unchanged")

        # Printed text is in the ANSI code page (GBK) on Windows.
        done = self.run_exe("weather", "北京")
        expected = ref.weather(ref.fetch(ref.web_query(self.urls["websearch"], "北京", "天气")))
        self.assertEqual(done.stdout.split(b"\r\n")[:-1], [b"%d\t%s" % (n, t) for n, t in expected])


if __name__ == "__main__":
    unittest.main()
