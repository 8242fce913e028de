"""The four files of dist/ as a Windows user downloads them, read with 7z (the installers
cannot run here for 32-bit Windows): each holds the program's six files, built for its
target (i386 or AMD64 PE), stripped, with the version record of the resource script and
the manifest that makes it sharp at every scale (and that imports none of the per-monitor
functions of newer systems, so that it still starts on old ones); the
skin and the start page are the source tree's; 说明.txt is the text the user reads;
sources.ini is packaging/sources.ini in Notepad's form and holds every view's section. And
scripts/release.sh makes nothing when the skin or the source file is missing, while the
build folders get no sources.ini.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pe  # noqa: E402
import portable  # noqa: E402
import sources  # noqa: E402
from packages import PROGRAM_FILES, SOURCE_DIR, VERSION, dist_file  # noqa: E402

BINARIES = ["Vantrel.exe", "SkinPPWTL.dll"]
TARGETS = [("win32", pe.MACHINE_I386), ("win64", pe.MACHINE_AMD64)]
# The installer's own files besides the program's: the uninstaller it writes and the
# plug-ins of its pages.
INSTALLER_EXTRAS = {"uninstall.exe"}


def source_bytes(*parts):
    with open(os.path.join(SOURCE_DIR, *parts), "rb") as source:
        return source.read()


def seven_zip_listing(archive):
    """The paths 7z lists in ARCHIVE (files and folders)."""
    out = subprocess.run(["7z", "l", "-slt", "-sccUTF-8", archive], stdin=subprocess.DEVNULL,
                         capture_output=True, check=True, env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
    paths = [line[len("Path = "):] for line in out.decode("utf-8").splitlines() if line.startswith("Path = ")]
    return paths[1:]  # the first is the archive itself


def seven_zip_extract(archive, into):
    subprocess.run(["7z", "x", "-y", "-o" + into, archive], stdin=subprocess.DEVNULL, capture_output=True,
                   check=True, env=dict(os.environ, LC_ALL="C.UTF-8"))


# What the program declares to the systems it runs on: per-monitor DPI (version 2 from
# Windows 10 1703, the system's DPI before 8.1), Vista to 10 supported, no elevation.
MANIFEST_SETTINGS = {
    "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware": "true/pm",
    "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness": "PerMonitorV2, PerMonitor",
}
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
# Functions of Windows 8.1 and 10 that a program imported statically would not start
# without on older systems.
NEWER_FUNCTIONS = {
    "GetDpiForWindow", "GetDpiForSystem", "GetSystemMetricsForDpi", "AdjustWindowRectExForDpi",
    "SystemParametersInfoForDpi", "SetProcessDpiAwarenessContext", "SetThreadDpiAwarenessContext",
    "GetThreadDpiAwarenessContext", "EnableNonClientDpiScaling", "GetDpiForMonitor", "SetProcessDpiAwareness",
}


def manifest_problems(data):
    """What the program's manifest lacks, as sentences; [] when it declares all."""
    text = pe.manifest(data)
    if text is None:
        return ["no manifest"]
    root = ElementTree.fromstring(text)
    problems = []
    for tag, expected in MANIFEST_SETTINGS.items():
        values = [element.text.strip() for element in root.iter(tag)]
        if values != [expected]:
            problems.append("%s is %r, not %r" % (tag.split("}")[1], values, expected))
    supported = {element.get("Id").lower() for element in root.iter(
        "{urn:schemas-microsoft-com:compatibility.v1}supportedOS")}
    if supported != SUPPORTED_OS:
        problems.append("supported systems %s" % sorted(supported))
    levels = [element.get("level") for element in root.iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        problems.append("execution level %s" % levels)
    return problems


def newer_imports(data):
    """The per-monitor functions (and their DLL) data imports statically, sorted."""
    found = []
    for dll, names in pe.imports(data).items():
        if dll == "shcore.dll":
            found.append(dll)
        found.extend(sorted(names & NEWER_FUNCTIONS))
    return sorted(found)


class Packages(unittest.TestCase):
    def check_program(self, label, files, machine):
        """FILES maps the six program file names to their bytes."""
        self.assertEqual(sorted(files), sorted(PROGRAM_FILES), label)
        for name in BINARIES:
            data = files[name]
            self.assertEqual(pe.machine(data), machine, "%s: %s is built for machine %#x" % (label, name, pe.machine(data)))
            self.assertFalse(pe.has_symbols(data), "%s: %s is not stripped" % (label, name))
        self.assertEqual(pe.file_version(files["Vantrel.exe"]), VERSION, label)
        self.assertEqual(manifest_problems(files["Vantrel.exe"]), [], label)
        for name in BINARIES:
            self.assertEqual(newer_imports(files[name]), [], "%s: %s" % (label, name))
        self.assertEqual(files["Noire.ssk"], source_bytes("skin", "Noire.ssk"), label)
        self.assertEqual(files["img.html"], source_bytes("res", "img.html"), label)

        notes = files["说明.txt"]
        self.assertTrue(notes.startswith(b"\xef\xbb\xbf"), "%s: 说明.txt has no byte-order mark" % label)
        self.assertNotIn(b"\n", notes.replace(b"\r\n", b""), "%s: 说明.txt has bare line feeds" % label)
        text = notes[3:].decode("utf-8")
        self.assertIn("雁鸣快览（Vantrel）%s" % VERSION, text)
        self.assertNotIn("@", text)
        for needed in ("Vantrel.exe", "system32", "%LOCALAPPDATA%\\Vantrel\\", "SearchTopNewshtml.html",
                       "不删除您的网页文件和设置",
                       "sources.ini", "%APPDATA%\\Vantrel\\", "Open-Meteo.com（CC BY 4.0", "TLS 1.2"):
            self.assertIn(needed, text, label)
        self.check_sources(label, files["sources.ini"])

    def check_sources(self, label, data):
        # Notepad on old Windows shows lines only with CR LF, and UTF-8 only with the mark.
        self.assertEqual(data, b"\xef\xbb\xbf" + source_bytes("packaging", "sources.ini").replace(b"\n", b"\r\n"),
                         "%s: sources.ini is not packaging/sources.ini with a byte-order mark and CR LF" % label)
        parsed = sources.parse(data)
        self.assertEqual(sources.problems(parsed), [], label)
        self.assertTrue(sources.urls(parsed, "headline"), "%s: the headline page has no source" % label)
        # No feed is chosen for the user where none is dependable: the portals and the search.
        for name in ["search"] + ["portal." + portal for portal in sources.PORTALS]:
            self.assertEqual(sources.urls(parsed, name), [], "%s: [%s]" % (label, name))
        self.assertEqual(sources.urls(parsed, "areacode"), [], label)
        weather = sources.urls(parsed, "weather")
        self.assertEqual(len(weather), 1, label)
        for needed in ("https://api.open-meteo.com/", "latitude={lat}", "longitude={lon}", "timezone=Asia%2FShanghai"):
            self.assertIn(needed, weather[0], label)
        self.assertEqual(sources.urls(parsed, "hotkey"), ["https://top.baidu.com/api/board?platform=wise&tab=realtime"])

    def test_zips_hold_one_folder_with_the_program_for_their_target(self):
        for target, machine in TARGETS:
            with self.subTest(target):
                path = dist_file(target)
                self.assertTrue(os.path.isfile(path), path)
                expected = {"Vantrel"} | {"Vantrel/" + name for name in PROGRAM_FILES}
                self.assertEqual(set(seven_zip_listing(path)), expected)
                with zipfile.ZipFile(path) as archive:
                    self.assertIsNone(archive.testzip())
                    entries = portable.names(archive)
                    self.assertEqual(set(entries), {"Vantrel/"} | {"Vantrel/" + name for name in PROGRAM_FILES})
                    # Explorer on a Chinese system reads the header name as GBK, other tools the
                    # UTF-8 of the Unicode path field.
                    notes = entries["Vantrel/说明.txt"]
                    self.assertEqual(portable.header_name(notes), "Vantrel/说明.txt".encode("gbk"))
                    self.assertEqual(portable.unicode_path(notes), "Vantrel/说明.txt")
                files = {name[len("Vantrel/"):]: data for name, data in portable.read_all(path).items()}
                self.check_program(path, files, machine)

    def test_installers_hold_the_program_for_their_target_and_run_on_it(self):
        for target, machine in TARGETS:
            with self.subTest(target):
                path = dist_file(target, installer=True)
                self.assertTrue(os.path.isfile(path), path)
                with open(path, "rb") as installer:
                    data = installer.read()
                self.assertEqual(pe.machine(data), machine, "the installer itself")
                self.assertEqual(pe.file_version(data), VERSION, "the installer's version record")
                self.assertEqual(pe.version_language(data), 0x804, "the installer's version record language")

                listed = [p for p in seven_zip_listing(path) if not p.startswith("$PLUGINSDIR/")]
                self.assertEqual(sorted(listed), sorted(PROGRAM_FILES + list(INSTALLER_EXTRAS)))
                with tempfile.TemporaryDirectory() as out:
                    seven_zip_extract(path, out)
                    files = {}
                    for name in PROGRAM_FILES:
                        with open(os.path.join(out, name), "rb") as extracted:
                            files[name] = extracted.read()
                self.check_program(path, files, machine)
                zipped = portable.read_all(dist_file(target))
                for name in PROGRAM_FILES:
                    self.assertEqual(files[name], zipped["Vantrel/" + name], "%s differs from the zip's" % name)


class DpiChecks(unittest.TestCase):
    """The manifest and import checks find what a wrong program has (system DLLs of this
    machine's Wine serve as programs built by others)."""

    WINE = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"

    def wine_file(self, name):
        path = os.path.join(self.WINE, name)
        if not os.path.isfile(path):
            self.skipTest("no " + path)
        with open(path, "rb") as dll:
            return dll.read()

    def test_a_manifest_without_the_settings_and_per_monitor_imports_are_found(self):
        # Wine's Notepad is aware of the system's DPI only and says nothing else; the theme
        # library imports the newer user32 functions.
        self.assertEqual(manifest_problems(self.wine_file("notepad.exe")),
                         ["dpiAware is ['true'], not 'true/pm'", "dpiAwareness is [], not 'PerMonitorV2, PerMonitor'",
                          "supported systems []", "execution level []"])
        self.assertEqual(newer_imports(self.wine_file("notepad.exe")), [])
        self.assertEqual(newer_imports(self.wine_file("uxtheme.dll")),
                         ["GetDpiForSystem", "GetDpiForWindow", "SetThreadDpiAwarenessContext"])

    def test_no_manifest_is_a_problem(self):
        self.assertEqual(manifest_problems(self.wine_file("ntdll.dll")), ["no manifest"])


class SourcesFile(unittest.TestCase):
    """The reader and the checks of sources.ini catch the faults a hand-edited file has."""

    def test_faults_are_found(self):
        whole = "".join("[%s]\n%s" % (name, {"hotkey": "format = board\n", "weather": "format = open-meteo\n",
                                              "areacode": "format = table\n"}.get(name, ""))
                        for name in sources.SECTIONS)
        self.assertEqual(sources.problems(sources.parse(whole.encode("utf-8"))), [])
        cases = [
            ("a section missing", whole.replace("[category.gamenews]\n", ""), "missing ['category.gamenews']"),
            ("a misspelt section", whole.replace("[portal.sina]", "[portal.sian]"), "unknown ['portal.sian']"),
            ("an unknown key", whole + "uri = https://example.com/\n", "unknown key 'uri'"),
            ("plain http", whole.replace("[headline]\n", "[headline]\nurl = http://example.com/a.xml\n"), "not https"),
            ("the wrong format", whole.replace("format = board", "format = feed"), "[hotkey]: format 'feed'"),
            ("a refresh of no minutes", whole + "refresh = soon\n", "refresh 'soon'"),
        ]
        for label, text, expected in cases:
            with self.subTest(label):
                self.assertIn(expected, " ".join(sources.problems(sources.parse(text.encode("utf-8")))))

    def test_broken_files_are_refused(self):
        cases = [
            ("a section twice", b"[headline]\n[headline]\n"),
            ("a line without =", b"[headline]\nurl https://example.com/\n"),
            ("a key before any section", b"url = https://example.com/\n[headline]\n"),
            ("an unclosed section", b"[headline\n"),
            ("not UTF-8", "[headline]\n; 新闻\n".encode("gbk")),
        ]
        for label, data in cases:
            with self.subTest(label):
                self.assertRaises(sources.SourcesError, sources.parse, data)

    def test_repeated_urls_comments_and_the_mark_are_read(self):
        parsed = sources.parse(b"\xef\xbb\xbf; note\r\n# note\r\n[headline]\r\nurl = https://a/\r\n"
                               b"; url = https://off/\r\nURL=https://b/?x=1&y=2\r\n")
        self.assertEqual(sources.urls(parsed, "headline"), ["https://a/", "https://b/?x=1&y=2"])


class ReleaseScript(unittest.TestCase):
    def test_no_package_is_made_without_the_skin_or_the_source_file(self):
        cases = [
            (("skin", "Noire.ssk"), b"release: the skin file skin/Noire.ssk is missing"),
            (("packaging", "sources.ini"), b"release: no news source file packaging/sources.ini"),
        ]
        for removed, message in cases:
            with self.subTest(os.path.join(*removed)), tempfile.TemporaryDirectory() as work:
                tree = os.path.join(work, "src")
                shutil.copytree(SOURCE_DIR, tree, symlinks=True,
                                ignore=lambda folder, names: [n for n in names if folder == SOURCE_DIR and (
                                    n.startswith("build") or n in ("dist", ".git"))])
                os.remove(os.path.join(tree, *removed))
                run = subprocess.run(["bash", os.path.join(tree, "scripts", "release.sh")], stdin=subprocess.DEVNULL,
                                     capture_output=True, timeout=600)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(os.path.join(tree, "dist")))
                self.assertFalse(os.path.exists(os.path.join(tree, "build-dist")))

    def test_only_the_packages_carry_the_source_file(self):
        # A build folder's program reads no shipped sources.ini: its tests give their own.
        for folder, _dirs, names in os.walk(SOURCE_DIR):
            _dirs[:] = [d for d in _dirs if not (folder == SOURCE_DIR and (d.startswith("build") or d in ("dist", ".git")))]
            for name in names:
                if name == "CMakeLists.txt" or name.endswith(".cmake"):
                    with open(os.path.join(folder, name), encoding="utf-8") as script:
                        self.assertNotIn("sources.ini", script.read(), os.path.join(folder, name))


if __name__ == "__main__":
    unittest.main()
