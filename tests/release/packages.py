"""What the release tests share: the version (the resource script's file version, as
scripts/release.sh reads it), the files of dist/ and the program's files in each package.

VANTREL_RELEASE_DIST names the dist/ folder (default: the source tree's)."""

import os
import re

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAM_FILES = ["Vantrel.exe", "SkinPPWTL.dll", "Noire.ssk", "img.html", "说明.txt", "sources.ini"]


def _resource_version():
    with open(os.path.join(SOURCE_DIR, "res", "Vantrel.rc"), encoding="utf-8") as script:
        found = re.findall(r'VALUE "FileVersion", "([0-9]+\.[0-9]+\.[0-9]+\.[0-9]+)"', script.read())
    if len(found) != 1:
        raise ValueError("no single FileVersion in res/Vantrel.rc: %r" % found)
    return found[0]


VERSION = _resource_version()


def dist_file(target, installer=False):
    """The zip or the installer of TARGET (win32 or win64)."""
    name = "Vantrel-%s-%s%s" % (VERSION, target, "-setup.exe" if installer else ".zip")
    return os.path.join(os.environ.get("VANTREL_RELEASE_DIST") or os.path.join(SOURCE_DIR, "dist"), name)
