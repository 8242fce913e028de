"""End to end: a standard user's program, which may not write the system's folder.

The prefix's system32 is made unwritable for everyone (the harness runs as root, which Wine
lets write anywhere), so the program must find at start that it cannot write there and put
its page files into its own folder of the user's local application data instead. Every
view is then shown from there: the start-up pages, a category, a search and a city, with
the region list the city list is filled from.
"""

import os
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "cli"))

import harness  # noqa: E402
import reference as ref  # noqa: E402

HEADLINE = "/n?bypass=lamp&m=other&v=headline&pn=1"
HOTKEY = "/buzz.php?p=top10"
CIVIL = "/n?cmd=4&class=civilnews&pn=1&from=tab"
PAGE_FILES = ["SearchTopNewshtml.html", "OutHtml.html", "HotKey.html", "chinaaddress.txt"]
WAIT = harness.WAIT
SETTLED = 15000

RUN = None
setUpModule, tearDownModule = harness.module_run(__name__)


def search_target(keyword):
    return "/ns?word=" + ref.encode(ref.gbk(keyword)) + "&tn=news&from=news&cl=2&rn=20&ct=1"


class UserFolder(harness.Scenario):
    def upstream(self, service, target):
        return ref.fetch(RUN.service.urls[service] + target)

    def test_every_view_shows_its_page_from_the_users_folder(self):
        system = RUN.system_folder()
        RUN.lock_folder(system)
        user = RUN.drive("localappdata")["localappdata"] + "\\Vantrel\\"
        RUN.output_folder = user
        self.addCleanup(setattr, RUN, "output_folder", None)
        # The program makes its folder itself.
        shutil.rmtree(RUN.unix_path(user), ignore_errors=True)

        app = self.launch("user-folder")
        self.wait_until_started()
        self.assertTrue(self.address("HotKey.html").startswith(user))
        self.assertEqual(self.boxes(), [], "a page file could not be written")
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"), ref.headline(self.upstream("news", HEADLINE)))
        self.assertEqual(RUN.read_output("HotKey.html"), ref.hotkey(self.upstream("hotsearch", HOTKEY)))
        with open(os.path.join(harness.SOURCE_DIR, "res", "chinaaddress.txt"), "rb") as f:
            self.assertEqual(RUN.read_output("chinaaddress.txt"), f.read())

        # A category, then a search, each from the pane's previous page.
        RUN.drive("click", 1061)
        self.assertEqual(self.boxes(), [])
        self.assertEqual(RUN.read_output("SearchTopNewshtml.html"),
                         ref.category(self.upstream("news", CIVIL), "最新国内新闻"))
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        RUN.drive("settext", 1043, "长江")
        RUN.drive("click", 1044)
        self.assertEqual(self.boxes(), [])
        files, _toggle = ref.search(RUN.service.urls["news"], ["长江"], 10)
        self.assertEqual(RUN.read_output("OutHtml.html"), files[0])
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)

        # A region's cities come from the region list in the user's folder; back to the
        # headlines first, so that the city's own page shows.
        RUN.drive("click", 1045)
        self.wait_text(1040, self.address("SearchTopNewshtml.html"), SETTLED)
        RUN.drive("click", 1003)
        self.assertEqual(RUN.drive("items", 1037)["items"][:2], ["成都", "广元"])
        RUN.drive("select", 1037, 0)
        self.assertEqual(self.boxes(), [])
        files, _toggle = ref.search(RUN.service.urls["news"], ["成都"], 10)
        self.assertEqual(RUN.read_output("OutHtml.html"), files[0])
        self.assertEqual(self.text(1051), "028")
        self.wait_text(1040, self.address("OutHtml.html"), SETTLED)
        RUN.screenshot("user-folder")

        # Nothing went to the system's folder, and no probe or temporary file stayed anywhere.
        system_names = {name.lower() for name in os.listdir(RUN.unix_path(system))}
        self.assertEqual([name for name in PAGE_FILES if name.lower() in system_names], [])
        written = [name for name in RUN.output_names() if os.path.isfile(RUN.output_file(name))]
        self.assertEqual(sorted(written), sorted(PAGE_FILES))
        self.assertEqual([name for name in system_names if name.endswith(".tmp")], [])
        self.end_with_key(app, "esc")


if __name__ == "__main__":
    unittest.main()
