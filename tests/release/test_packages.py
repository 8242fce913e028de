"""The four files of dist/ as a Windows user downloads them, read with 7z (the installers
cannot run here for 32-bit Windows): each holds the program's five files, built for its
target (i386 or AMD64 PE), stripped, with the version record of the resource script; the
skin and the start page are the source tree's; 说明.txt is the text the user reads. And
scripts/release.sh makes nothing when the skin file is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pe  # noqa: E402
import portable  # noqa: E402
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


class Packages(unittest.TestCase):
    def check_program(self, label, files, machine):
        """FILES maps the five program file names to their bytes."""
        self.assertEqual(sorted(files), sorted(PROGRAM_FILES), label)
        for name in BINARIES:
            data = files[name]
            self.assertEqual(pe.machine(data), machine, "%s: %s is built for machine %#x" % (label, name, pe.machine(data)))
            self.assertFalse(pe.has_symbols(data), "%s: %s is not stripped" % (label, name))
        self.assertEqual(pe.file_version(files["Vantrel.exe"]), VERSION, label)
        self.assertEqual(files["Noire.ssk"], source_bytes("skin", "Noire.ssk"), label)
        self.assertEqual(files["img.html"], source_bytes("res", "img.html"), label)

        notes = files["说明.txt"]
        self.assertTrue(notes.startswith(b"\xef\xbb\xbf"), "%s: 说明.txt has no byte-order mark" % label)
        self.assertNotIn(b"\n", notes.replace(b"\r\n", b""), "%s: 说明.txt has bare line feeds" % label)
        text = notes[3:].decode("utf-8")
        self.assertIn("雁鸣快览（Vantrel）%s" % VERSION, text)
        self.assertNotIn("@", text)
        for needed in ("Vantrel.exe", "system32", "SearchTopNewshtml.html", "不删除您的网页文件和设置"):
            self.assertIn(needed, text, label)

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


class ReleaseScript(unittest.TestCase):
    def test_no_package_is_made_without_the_skin_file(self):
        with tempfile.TemporaryDirectory() as work:
            tree = os.path.join(work, "src")
            shutil.copytree(SOURCE_DIR, tree, symlinks=True,
                            ignore=lambda folder, names: [n for n in names if folder == SOURCE_DIR and (
                                n.startswith("build") or n in ("dist", ".git"))])
            os.remove(os.path.join(tree, "skin", "Noire.ssk"))
            run = subprocess.run(["bash", os.path.join(tree, "scripts", "release.sh")], stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=600)
            self.assertNotEqual(run.returncode, 0)
            self.assertIn(b"release: the skin file skin/Noire.ssk is missing", run.stderr)
            self.assertFalse(os.path.exists(os.path.join(tree, "dist")))
            self.assertFalse(os.path.exists(os.path.join(tree, "build-dist")))


if __name__ == "__main__":
    unittest.main()
