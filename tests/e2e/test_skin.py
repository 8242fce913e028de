"""End to end: the Noire skin of SkinPPWTL.dll, with and without the skin file.

Vantrel.exe under Xvfb and wine64, worked through the e2e driver (see test_e2e.py). The
main window's background and a category caption are read from screenshots; the main window,
the settings dialog, the About box and a message box are kept as e2e-shots/noire-*.png and
e2e-shots/plain-*.png.
"""

import os
import subprocess
import sys
import unittest
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402

WAIT = harness.WAIT
SETTINGS = "设置"
KEYWORD_MISSING = "请输入关键字"
WM_SYSCOMMAND, IDM_ABOUTBOX = 0x0112, 0x0010
SEARCH, SETTINGS_BUTTON, CAPTION_CIVIL, CITY_LIST, BEIJING, MAIN_PANE = 1044, 1059, 1058, 1037, 1028, 1040
MARGIN = 12  # px from the main window's bottom right corner: plain dialog background

RUN = None


setUpModule, tearDownModule = harness.module_run(__name__)


def read_pixels(path):
    """The picture as (width, height, [(r, g, b), ...]) row by row."""
    width, height = (int(n) for n in subprocess.check_output(
        ["identify", "-format", "%w %h", path]).split())
    raw = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
    return width, height, [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def luminance(rgb):
    """WCAG relative luminance."""
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def text_contrast(path):
    """Contrast of a text's strokes with its background: the commonest colour of the picture
    against the colour farthest from it."""
    _, _, pixels = read_pixels(path)
    background = Counter(pixels).most_common(1)[0][0]
    return max(contrast(p, background) for p in pixels), background


def caption_glyphs(path, band):
    """The caption buttons' glyphs of a window screenshot whose caption lies in its first BAND
    rows, from the right: the channel sum of each glyph's brightest pixel; with the channel sum
    of the caption's own colour."""
    width, _, pixels = read_pixels(path)
    rows = range(2, band)  # below the outline
    corner = Counter(pixels[y * width + x] for y in rows for x in range(width - 150, width - 4))
    ground = sum(corner.most_common(1)[0][0])
    glyphs, gap = [], len(rows)
    for x in range(width - 4, width - 200, -1):
        brightest = max(sum(pixels[y * width + x]) for y in rows)
        if brightest > ground + 60:
            if gap > 3:
                glyphs.append(0)
            glyphs[-1] = max(glyphs[-1], brightest)
            gap = 0
        else:
            gap += 1
    return glyphs, ground


class Skin(harness.Scenario):
    def skin_file(self):
        return os.path.join(RUN.unix_path(harness.INSTALL_DIR), "Noire.ssk")

    def background(self, shot, rect):
        """The colour of a patch of the dialog's own background, from a window screenshot."""
        width, height, pixels = read_pixels(shot)
        x, y = width - MARGIN, height - MARGIN
        patch = [pixels[(y + dy) * width + x + dx] for dy in range(-2, 3) for dx in range(-2, 3)]
        colour, count = Counter(patch).most_common(1)[0]
        self.assertEqual(count, len(patch), "the patch is not plain background: %r" % patch)
        return colour

    def walk_windows(self, app, look):
        """Works the program through its windows, keeping screenshots named LOOK-*: the main
        window, the settings dialog, the About box and a message box; then a region and its
        city, and Esc ends it."""
        RUN.drive_many([["click", SETTINGS_BUTTON], ["dialog", SETTINGS, WAIT], ["sync"]])
        RUN.screenshot(look + "-settings")
        RUN.drive_many([["dialog", SETTINGS, WAIT], ["click", 2], ["dialog-gone", WAIT]])

        RUN.drive("notify", WM_SYSCOMMAND, IDM_ABOUTBOX, 0)
        about = RUN.drive("wait-box", WAIT)["boxes"]
        self.assertEqual([box["caption"] for box in about], ["关于 Vantrel"])
        RUN.drive("sync")
        RUN.screenshot(look + "-about")
        RUN.drive("dismiss")

        RUN.drive("click", SEARCH)
        self.assertEqual([box["texts"] for box in RUN.drive("wait-box", WAIT)["boxes"]], [[KEYWORD_MISSING]])
        RUN.screenshot(look + "-messagebox")
        RUN.drive_many([["dismiss"], ["sync"]])

        RUN.drive("mouse", BEIJING)
        self.assertEqual(RUN.drive("items", CITY_LIST)["items"], ["北京"])
        self.end_with_key(app, "esc")

    def test_noire_draws_the_windows_dark_and_readable(self):
        app = self.launch("noire")
        self.wait_until_started()
        rect = RUN.drive("window")["rect"]
        shot = RUN.screenshot("noire-main")
        background = self.background(shot, rect)
        self.assertLess(luminance(background), 0.05, "background %r is not dark" % (background,))

        # The window has no maximise box: its button's glyph stands out from the caption at most
        # half as much as the minimise glyph, whether the window is active or not.
        pane = RUN.drive("control", MAIN_PANE)["rect"]
        glyphs, ground = caption_glyphs(shot, pane[1] - rect[1])
        self.assertGreaterEqual(len(glyphs), 3, "close, maximise and minimise glyphs: %r" % (glyphs,))
        self.assertLessEqual(2 * (glyphs[1] - ground), glyphs[2] - ground,
                             "the disabled maximise glyph %d is as bright as the minimise glyph %d on %d"
                             % (glyphs[1], glyphs[2], ground))

        caption = RUN.drive("control", CAPTION_CIVIL)["rect"]
        ratio, behind = text_contrast(RUN.grab("noire-caption", caption))
        self.assertEqual(behind, background, "the caption does not lie on the dialog's background")
        self.assertGreaterEqual(ratio, 4.5, "caption text contrast %.2f:1" % ratio)
        self.walk_windows(app, "noire")

    def test_plain_without_the_skin_file(self):
        skin = self.skin_file()
        aside = skin + ".aside"
        os.rename(skin, aside)
        self.addCleanup(os.rename, aside, skin)
        app = self.launch("plain")
        self.wait_until_started()
        rect = RUN.drive("window")["rect"]
        background = self.background(RUN.screenshot("plain-main"), rect)
        self.assertGreater(luminance(background), 0.5, "background %r is not the system's" % (background,))
        self.walk_windows(app, "plain")


if __name__ == "__main__":
    unittest.main()
