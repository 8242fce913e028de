"""The win64 installer as a user meets it, under wine64 in a fresh prefix.

Silent installs (/S, and /S with /D=) put the program's files, its shortcuts and its
Uninstall entry (64-bit registry view) in place; the program started through the
Start-menu shortcut shows its window and both panes against the local news service, and
while it runs neither the uninstaller nor the installer changes anything; the uninstaller
that the Uninstall entry names removes what the installer put there (sources.ini beside
the program among it) and the autostart value only where it starts the installed program,
and keeps the page files, the settings, the user's own sources.ini in %APPDATA%\\Vantrel
and files of the user's own in the folder.

The prefix, Xvfb, the news service and the e2e driver are those of tests/e2e/harness.py,
with the program installed by the installer instead of copied. Environment:
  VANTREL_RELEASE_DIST  the dist/ folder (default: the source tree's)
  VANTREL_E2E_DRIVER, VANTREL_E2E_BUILD_DIR  as for the e2e tests (the prefix goes to e2e/)
"""

import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))

import harness  # noqa: E402
import portable  # noqa: E402
from packages import PROGRAM_FILES, VERSION, dist_file  # noqa: E402

WAIT = harness.WAIT
PRODUCT = "雁鸣快览"
SHORTCUT = PRODUCT + ".lnk"
START_MENU = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"
DESKTOP = "C:\\users\\Public\\Desktop"
DEFAULT_DIR = "C:\\Program Files\\Vantrel"
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel"
WOW64_UNINSTALL_KEY = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel"
RUN_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Run"
UNINSTALLER = "uninstall.exe"
REG_SZ, REG_DWORD = 1, 4

RUN = None


def setUpModule():
    global RUN
    installer = dist_file("win64", installer=True)
    if not os.path.isfile(installer):
        raise harness.HarnessError("no win64 installer at %r (run scripts/release.sh)" % installer)
    RUN = InstallerRun(installer)
    harness.Scenario.RUN = RUN

    # Clean-up on CTest's timeout too, as harness.start_run does.
    def handler(signum, frame):
        RUN.stop()
        raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, handler)
    try:
        RUN.start()
    except BaseException:
        RUN.stop()
        raise


def tearDownModule():
    if RUN:
        RUN.stop()


class InstallerRun(harness.Harness):
    """A harness whose program is installed by the tests, with the installer."""

    def __init__(self, installer):
        super().__init__()
        self.exe = os.path.abspath(installer)  # what start() checks for

    def _install(self):
        pass

    def wine(self, label, *command, timeout=600):
        """Runs a Windows command to its end; returns its exit code and how long it took."""
        begun = time.monotonic()
        with open(os.path.join(self.work, "%s.log" % label), "ab") as log:
            rc = subprocess.call(["wine"] + list(command), env=self.env(), cwd=self.work,
                                 stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=timeout)
        return rc, time.monotonic() - begun

    def reg_value(self, key, name):
        """(type, value) of an HKLM value in the 64-bit view, or None."""
        value = self.drive("regget", "HKLM", key, name)
        if not value["exists"]:
            return None
        if value["type"] == REG_DWORD:
            return REG_DWORD, struct.unpack("<I", bytes.fromhex(value["hex"])[:4])[0]
        return value["type"], value.get("text")

    def exported(self, key):
        """The text of `reg export KEY` (64-bit view)."""
        handle, path = tempfile.mkstemp(suffix=".reg", dir=self.work)
        os.close(handle)
        try:
            rc, _ = self.wine("reg", "reg", "export", key, path, "/reg:64", "/y")
            if rc != 0:
                raise harness.HarnessError("reg export %s failed" % key)
            with open(path, "rb") as exported:
                return exported.read().decode("utf-16")
        finally:
            os.remove(path)


def shortcut_target(data):
    """The target path of a shell link (.lnk), from its link information."""
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # an item id list comes first
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if not flags & 0x2:
        return None
    header = struct.unpack_from("<I", data, at + 4)[0]
    base, suffix = struct.unpack_from("<I", data, at + 16)[0], struct.unpack_from("<I", data, at + 24)[0]
    if header >= 0x24:
        wide = struct.unpack_from("<I", data, at + 28)[0]
        end = at + wide
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at + wide:end].decode("utf-16-le")

    def ansi(offset):
        return data[at + offset:data.index(b"\0", at + offset)].decode("gbk")
    return ansi(base) + ansi(suffix)


class Installer(harness.Scenario):
    def path(self, windows_path):
        return RUN.unix_path(windows_path)

    def install(self, *switches):
        rc, seconds = RUN.wine("install", RUN.exe, "/S", *switches)
        self.addCleanup(self.uninstall_left_over)
        self.assertEqual(rc, 0, "the installer failed (see %s)" % os.path.join(RUN.work, "install.log"))
        sys.stderr.write("\n  silent install %s: %.1f s\n" % (" ".join(switches) or "(default folder)", seconds))
        return seconds

    def uninstall(self, folder):
        """Runs the Uninstall entry's quiet command, as Windows does, and waits until its
        effects are all there: the uninstaller returns at once and works from a copy."""
        kind, command = RUN.reg_value(UNINSTALL_KEY, "QuietUninstallString")
        self.assertEqual(kind, REG_SZ)
        self.assertEqual(command, '"%s\\%s" /S' % (folder, UNINSTALLER))
        rc, _ = RUN.wine("uninstall", folder + "\\" + UNINSTALLER, "/S")
        self.assertEqual(rc, 0)
        deadline = time.monotonic() + WAIT / 1000
        while time.monotonic() < deadline:
            if (not os.path.exists(self.path(folder + "\\" + UNINSTALLER))
                    and RUN.reg_value(UNINSTALL_KEY, "DisplayName") is None):
                return
            time.sleep(0.5)
        self.fail("the uninstaller did not finish within %d s" % (WAIT / 1000))

    def uninstall_left_over(self):
        """After a failed scenario: no installation is left for the next one to find."""
        if RUN.reg_value(UNINSTALL_KEY, "DisplayName") is not None:
            _kind, folder = RUN.reg_value(UNINSTALL_KEY, "InstallLocation")
            self.uninstall(folder)

    def assert_installed(self, folder):
        zipped = portable.read_all(dist_file("win64"))
        for name in PROGRAM_FILES:
            with open(self.path(folder + "\\" + name), "rb") as installed:
                self.assertEqual(installed.read(), zipped["Vantrel/" + name], name)
        self.assertTrue(os.path.isfile(self.path(folder + "\\" + UNINSTALLER)))
        self.assertEqual(sorted(os.listdir(self.path(folder))), sorted(PROGRAM_FILES + [UNINSTALLER]))
        for place in (START_MENU, DESKTOP):
            with open(self.path(place + "\\" + SHORTCUT), "rb") as link:
                self.assertEqual(shortcut_target(link.read()).lower(), (folder + "\\Vantrel.exe").lower(), place)

        exe = folder + "\\Vantrel.exe"
        expected = {
            "DisplayName": (REG_SZ, PRODUCT),
            "DisplayVersion": (REG_SZ, VERSION),
            "Publisher": (REG_SZ, "Vantrel 项目"),
            "DisplayIcon": (REG_SZ, exe + ",0"),
            "InstallLocation": (REG_SZ, folder),
            "UninstallString": (REG_SZ, '"%s\\%s"' % (folder, UNINSTALLER)),
            "QuietUninstallString": (REG_SZ, '"%s\\%s" /S' % (folder, UNINSTALLER)),
        }
        for name, value in expected.items():
            self.assertEqual(RUN.reg_value(UNINSTALL_KEY, name), value, name)
        kind, size = RUN.reg_value(UNINSTALL_KEY, "EstimatedSize")
        self.assertEqual(kind, REG_DWORD)
        total = sum(os.path.getsize(self.path(folder + "\\" + name)) for name in PROGRAM_FILES + [UNINSTALLER])
        self.assertTrue(total // 1024 <= size <= total // 1024 + 1 + len(PROGRAM_FILES), (size, total))
        # The 64-bit program's entry is in the 64-bit view only.
        self.assertIsNone(RUN.reg_value(WOW64_UNINSTALL_KEY, "DisplayName"))

    def assert_removed(self, folder):
        for name in PROGRAM_FILES + [UNINSTALLER]:
            self.assertFalse(os.path.exists(self.path(folder + "\\" + name)), name)
        for place in (START_MENU, DESKTOP):
            self.assertFalse(os.path.exists(self.path(place + "\\" + SHORTCUT)), place)
        self.assertIsNone(RUN.reg_value(UNINSTALL_KEY, "DisplayName"))

    def users_own_sources(self):
        """%APPDATA%\\Vantrel\\sources.ini of the prefix's user, where a user's own copy goes."""
        users = self.path("C:\\users")
        names = [n for n in os.listdir(users) if n != "Public" and os.path.isdir(os.path.join(users, n, "AppData"))]
        self.assertEqual(len(names), 1, names)
        return os.path.join(users, names[0], "AppData", "Roaming", "Vantrel", "sources.ini")

    def setUp(self):
        # The packages carry a sources file pointing at today's public feeds, which this
        # machine cannot reach: the user's own copy points the program at the local service.
        news = RUN.gate_urls()["news"]
        text = urllib.request.urlopen(news + "/demo/sources.ini").read()
        path = self.users_own_sources()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(text)
        self.addCleanup(lambda: os.path.exists(path) and os.remove(path))

    def start_from_start_menu(self, label):
        """Starts the program as the Start menu does: the shell opens the shortcut."""
        RUN.configure_services(RUN.gate_urls())
        log = open(os.path.join(RUN.work, "app-%s.log" % label), "wb")
        self.addCleanup(log.close)
        process = subprocess.Popen(["wine", "start", "/wait", START_MENU + "\\" + SHORTCUT], env=RUN.env(),
                                   cwd=RUN.work, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   preexec_fn=harness._die_with_parent)
        app = harness.App(process)
        RUN._apps.append(app)
        self.addCleanup(app.kill)
        RUN.drive("wait-window", WAIT)
        return app

    def test_default_folder_start_menu_run_and_uninstall_keeping_the_users_files(self):
        self.install()
        self.assert_installed(DEFAULT_DIR)
        self.assertFalse(os.path.exists(self.path("C:\\Program Files (x86)\\Vantrel")))

        app = self.start_from_start_menu("installed")
        self.wait_until_started()
        RUN.screenshot("installed")
        self.end_with_key(app, "esc")
        page_files = ["SearchTopNewshtml.html", "HotKey.html", "chinaaddress.txt"]
        for name in page_files:
            self.assertIsNotNone(RUN.read_output(name), name)
        count = RUN.drive("regget", "HKCU", harness.PROFILE_KEY + "\\NewsCount", "NewsCountItem")
        self.assertTrue(count["exists"])

        RUN.drive("regput", "HKLM", RUN_KEY, "Vantrel", "sz", DEFAULT_DIR + "\\Vantrel.exe")
        own_sources = self.users_own_sources()
        os.makedirs(os.path.dirname(own_sources), exist_ok=True)
        with open(own_sources, "wb") as own:
            own.write(b"[headline]\r\nurl = https://example.com/own.xml\r\n")
        self.uninstall(DEFAULT_DIR)
        self.assert_removed(DEFAULT_DIR)
        self.assertFalse(os.path.exists(self.path(DEFAULT_DIR)))
        self.assertIsNone(RUN.reg_value(RUN_KEY, "Vantrel"))
        # Nothing of the program is left in the machine's registry; the user's page files
        # and settings stay.
        self.assertNotIn("vantrel", RUN.exported("HKLM\\Software").lower())
        for name in page_files:
            self.assertIsNotNone(RUN.read_output(name), name)
        self.assertEqual(RUN.drive("regget", "HKCU", harness.PROFILE_KEY + "\\NewsCount", "NewsCountItem"), count)
        with open(own_sources, "rb") as own:
            self.assertEqual(own.read(), b"[headline]\r\nurl = https://example.com/own.xml\r\n")

    def test_while_the_program_runs_neither_uninstaller_nor_installer_changes_anything(self):
        folder = "C:\\雁鸣快览\\运行中"
        self.install("/D=" + folder)
        app = self.launch("running", folder + "\\Vantrel.exe")
        # Its close box only hides it. The uninstaller runs in place (_?=, which takes no
        # quotes, hence a folder without blanks) so that its exit code is seen.
        rc, _ = RUN.wine("uninstall", folder + "\\" + UNINSTALLER, "/S", "_?=" + folder)
        self.assertNotEqual(rc, 0)
        self.assert_installed(folder)
        rc, _ = RUN.wine("install", RUN.exe, "/S", "/D=" + folder)
        self.assertNotEqual(rc, 0)
        self.assert_installed(folder)
        self.end_with_key(app, "esc")
        self.uninstall(folder)
        self.assert_removed(folder)
        self.assertFalse(os.path.exists(self.path(folder)))

    def test_chosen_folder_and_the_autostart_value_goes_only_where_it_starts_this_program(self):
        folder = "C:\\雁鸣快览誠\\程序"  # the GBK form of 誠 ends in a backslash byte
        own = folder + "\\Vantrel.exe"
        cases = [
            ("this program", own, False),
            ("this program, other case", own.upper(), False),
            ("this program, quoted", '"%s"' % own, False),
            ("another copy", "C:\\雁鸣快览誠\\Vantrel.exe", True),
            ("another program", "C:\\Tools\\Other.exe", True),
        ]
        for label, value, kept in cases:
            with self.subTest(label):
                self.install("/D=" + folder)
                self.assert_installed(folder)
                own_file = self.path(folder + "\\我的笔记.txt")
                with open(own_file, "w") as note:
                    note.write("the user's own file")
                RUN.drive("regput", "HKLM", RUN_KEY, "Vantrel", "sz", value)
                self.uninstall(folder)
                self.assert_removed(folder)
                self.assertEqual(os.listdir(self.path(folder)), ["我的笔记.txt"])
                os.remove(own_file)
                self.assertEqual(RUN.reg_value(RUN_KEY, "Vantrel"), (REG_SZ, value) if kept else None)
                RUN.drive("regdel", "HKLM", RUN_KEY, "Vantrel")


if __name__ == "__main__":
    unittest.main()
