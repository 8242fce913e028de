"""End to end: the main window at 150 % and 200 % (Wine's LogPixels 144 and 192) against
the same window at 96 DPI, in one prefix whose DPI is set before each start.

Wine lays dialogs out at the system's DPI; what this shows is that the program's own drawing
follows: the window 1.5 and 2 times as large, every control inside it and none over another
(the region labels lie over the map by design, the ticker's frames over the ticker), each
region label over its name in the map picture (res/map-labels.json), and the built-in view's
lines as much farther apart as its fonts are larger. Screenshots: e2e-shots/dpi-96.png,
dpi-144.png, dpi-192.png.
"""

import json
import os
import re
import statistics
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402

MAIN_PANE, MAP = 1040, 1000
REGIONS = range(1003, 1037)
TICKER_PARTS = {harness.resource_id(name) for name in
                ("IDC_TICKER_PANE", "IDC_TICKER_TOP", "IDC_TICKER_RIGHT", "IDC_TICKER_BOTTOM")}
SCALES = [(144, 1.5), (192, 2.0)]
# Wine sizes dialogs in units of the dialog font's average character, whose width grows less
# than the DPI (seen: the window 1.37 times as wide at 150 %, 1.87 at 200 %, heights 1.52 and
# 2.05).
SIZE_TOLERANCE = 0.1

RUN = None
# Room for the window at 200 %.
setUpModule, tearDownModule = harness.module_run(__name__, screen="2560x1600")


def dialog_control_ids():
    """The ids of the main window's controls, from its template."""
    with open(os.path.join(harness.SOURCE_DIR, "res", "Vantrel.rc"), encoding="utf-8") as rc:
        text = rc.read()
    block = re.search(r"^IDD_VANTREL_DIALOG .*?^BEGIN$(.*?)^END$", text, re.M | re.S).group(1)
    return [harness.resource_id(name) for name in re.findall(r'^\s*\w+\s+(?:"[^"]*"|\w+),\s*(IDC_\w+),', block, re.M)]


def label_names():
    """{label id: the name's box in the map picture}, and the picture's size."""
    with open(os.path.join(harness.SOURCE_DIR, "res", "map-labels.json"), encoding="utf-8") as f:
        table = json.load(f)
    picture = table["picture"]
    return {label["id"]: label["text_bbox"] for label in table["labels"]}, (picture["width"], picture["height"])


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def line_pitch(ppm):
    """The usual distance in pixels between the lines of links of a screenshot (PPM) of a
    pane: each link is underlined, a row of ink longer than any stroke of a character."""
    header = ppm.split(b"\n", 3)
    width, height = (int(n) for n in header[1].split())
    # ImageMagick writes 16-bit samples (most significant byte first) where it was built so.
    sample = 2 if int(header[2]) > 255 else 1
    pixels = header[3][::sample]
    underlines, before = [], False
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        longest = run = 0
        for x in range(width):
            run = run + 1 if min(row[3 * x:3 * x + 3]) < 128 else 0
            longest = max(longest, run)
        underline = longest >= 80
        if underline and not before:
            underlines.append(y)
        before = underline
    gaps = [b - a for a, b in zip(underlines, underlines[1:])]
    return statistics.median(gaps) if len(gaps) >= 3 else None


class Scales(harness.Scenario):
    def layout_at(self, dpi):
        """What the window shows at DPI: its rectangle, its controls' and the main pane's line
        pitch; the window kept as e2e-shots/dpi-DPI.png."""
        self.RUN.set_dpi(dpi)
        app = self.launch("dpi-%d" % dpi)
        self.wait_until_started()
        window = self.RUN.drive("window")["rect"]
        controls = {}
        for control in dialog_control_ids():
            found = self.RUN.drive("control", control)
            if found["visible"]:
                controls[control] = found["rect"]
        pitch = line_pitch(self.RUN.pixels(controls[MAIN_PANE]))
        self.RUN.grab("dpi-%d" % dpi, window)
        self.end_with_key(app, "esc")
        return window, controls, pitch

    def check_layout(self, dpi, window, controls):
        names, (width, height) = label_names()
        for control, rect in controls.items():
            self.assertTrue(inside(rect, window), "%d dpi: control %d %s leaves the window %s" % (dpi, control, rect, window))
        plain = [c for c in controls if c not in REGIONS and c not in TICKER_PARTS]
        for i, a in enumerate(plain):
            for b in plain[i + 1:]:
                self.assertFalse(overlaps(controls[a], controls[b]),
                                 "%d dpi: controls %d %s and %d %s overlap" % (dpi, a, controls[a], b, controls[b]))
        picture = controls[MAP]
        scale_x, scale_y = (picture[2] - picture[0]) / width, (picture[3] - picture[1]) / height
        for label in REGIONS:
            rect = controls[label]
            self.assertTrue(inside(rect, picture), "%d dpi: label %d %s off the map %s" % (dpi, label, rect, picture))
            box = names[label]
            # The name's centre in the picture, on the screen.
            x = picture[0] + (box[0] + box[2]) / 2 * scale_x
            y = picture[1] + (box[1] + box[3]) / 2 * scale_y
            self.assertTrue(rect[0] <= x <= rect[2] and rect[1] <= y <= rect[3],
                            "%d dpi: label %d %s is not over its name at (%.0f, %.0f)" % (dpi, label, rect, x, y))

    def test_the_window_and_its_drawing_grow_with_the_screen(self):
        window, controls, pitch = self.layout_at(96)
        self.check_layout(96, window, controls)
        self.assertIsNotNone(pitch, "no lines of text in the main pane at 96 dpi")
        size = (window[2] - window[0], window[3] - window[1])
        for dpi, factor in SCALES:
            with self.subTest(dpi=dpi):
                scaled, scaled_controls, scaled_pitch = self.layout_at(dpi)
                self.check_layout(dpi, scaled, scaled_controls)
                self.assertIsNotNone(scaled_pitch, "no lines of text in the main pane at %d dpi" % dpi)
                # Font heights are rounded to whole pixels: within a pixel of the exact scale.
                self.assertAlmostEqual(scaled_pitch, pitch * factor, delta=1.5,
                                       msg="%d dpi: lines %s px apart against %s at 96" % (dpi, scaled_pitch, pitch))
                for got, base in zip((scaled[2] - scaled[0], scaled[3] - scaled[1]), size):
                    self.assertAlmostEqual(got / base, factor, delta=factor * SIZE_TOLERANCE,
                                           msg="%d dpi: window %s against %s at 96" % (dpi, scaled, window))


if __name__ == "__main__":
    unittest.main()
