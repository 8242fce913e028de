"""Icons 128, 135, 137-149 and 155.

One style for all: a rounded tile in the category's colour with a white
pictogram, drawn at 256 pixels and reduced to each size Windows asks for at
100 % to 200 % (16 to 64). Shapes are bold so that they survive the
reduction to 16 pixels.
"""
import math

from PIL import Image, ImageDraw

from . import icofile

S = 256
WHITE = (255, 255, 255, 255)
# Small icons 16, 20, 24, 32 and large 32, 48, 64 at 96, 120, 144, 192 DPI.
SIZES = (16, 20, 24, 32, 48, 64)


def _shade(rgb, f):
    return tuple(max(0, min(255, int(round(c * f)))) for c in rgb)


def _tile(colour):
    img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((6, 6, S - 7, S - 7), radius=54, fill=_shade(colour, 0.72) + (255,))
    top, bottom = _shade(colour, 1.18), colour
    inner = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    grad = Image.new("RGBA", (S, S))
    gd = ImageDraw.Draw(grad)
    for y in range(S):
        t = y / (S - 1)
        gd.line([(0, y), (S, y)], fill=tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)) + (255,))
    mask = Image.new("L", (S, S), 0)
    ImageDraw.Draw(mask).rounded_rectangle((16, 16, S - 17, S - 17), radius=44, fill=255)
    inner.paste(grad, (0, 0), mask)
    img.alpha_composite(inner)
    return img, ImageDraw.Draw(img)


def _ellipse_points(cx, cy, rx, ry, angle, n=96):
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)
    pts = []
    for k in range(n + 1):
        t = 2 * math.pi * k / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return pts


def _star(cx, cy, r_out, r_in, rot=-90):
    pts = []
    for k in range(10):
        ang = math.radians(rot + k * 36)
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


def _arc(d, cx, cy, r, a0, a1, width, fill):
    pts = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
           for a in range(a0, a1 + 1, 3)]
    d.line(pts, fill=fill, width=width, joint="curve")
    for x, y in (pts[0], pts[-1]):
        d.ellipse((x - width / 2, y - width / 2, x + width / 2, y + width / 2), fill=fill)


# -- pictograms ------------------------------------------------------------

def _news(d, c, bold):
    """Application and tray: a news sheet with a red map dot."""
    d.rounded_rectangle((50, 44, 206, 212), radius=14, fill=WHITE)
    line = _shade(c, 0.9) + (255,)
    if bold:
        d.rectangle((74, 70, 182, 100), fill=line)
        for y in (124, 160):
            d.rectangle((74, y, 182, y + 18), fill=line)
    else:
        d.rectangle((72, 66, 184, 94), fill=line)
        for y in (114, 142, 170):
            d.rectangle((72, y, 184 if y != 170 else 140, y + 14), fill=line)
    d.ellipse((150, 150, 222, 222), fill=(228, 32, 32, 255), outline=WHITE, width=10)


def _gear(d, c):
    pts = []
    teeth = 8
    for k in range(teeth * 4):
        ang = 2 * math.pi * k / (teeth * 4) - math.pi / 2
        r = 96 if (k % 4) in (0, 1) else 72
        pts.append((128 + r * math.cos(ang + math.pi / (teeth * 4)), 128 + r * math.sin(ang + math.pi / (teeth * 4))))
    d.polygon(pts, fill=WHITE)
    d.ellipse((96, 96, 160, 160), fill=_shade(c, 1.05) + (255,))


def _book(d, c):
    d.polygon([(34, 78), (120, 94), (120, 204), (34, 186)], fill=WHITE)
    d.polygon([(222, 78), (136, 94), (136, 204), (222, 186)], fill=WHITE)
    line = _shade(c, 0.95) + (255,)
    for k, y in enumerate((112, 138, 164)):
        d.line([(54, y - 4), (104, y + 6)], fill=line, width=9)
        d.line([(202, y - 4), (152, y + 6)], fill=line, width=9)


def _car(d, c):
    d.polygon([(70, 126), (92, 80), (166, 80), (192, 126)], fill=WHITE)
    d.rounded_rectangle((30, 118, 226, 180), radius=22, fill=WHITE)
    win = _shade(c, 0.95) + (255,)
    d.polygon([(90, 122), (104, 94), (126, 94), (126, 122)], fill=win)
    d.polygon([(138, 122), (138, 94), (158, 94), (174, 122)], fill=win)
    for x in (76, 180):
        d.ellipse((x - 30, 152, x + 30, 212), fill=_shade(c, 0.55) + (255,), outline=WHITE, width=10)


def _note(d, c):
    d.polygon([(96, 64), (196, 44), (196, 74), (96, 94)], fill=WHITE)
    d.rectangle((96, 70, 112, 176), fill=WHITE)
    d.rectangle((180, 50, 196, 156), fill=WHITE)
    for cx, cy in ((82, 180), (166, 160)):
        d.polygon(_ellipse_points(cx, cy, 32, 24, -20), fill=WHITE)


def _chart(d, c):
    d.rectangle((40, 202, 216, 216), fill=WHITE)
    for x, top in ((52, 146), (100, 112), (148, 76)):
        d.rectangle((x, top, x + 36, 196), fill=WHITE)
    d.line([(50, 118), (118, 74), (150, 92), (206, 44)], fill=(255, 236, 130, 255), width=14, joint="curve")
    d.polygon([(214, 30), (178, 40), (206, 68)], fill=(255, 236, 130, 255))


def _globe(d, c):
    d.ellipse((38, 38, 218, 218), fill=WHITE)
    line = _shade(c, 0.95) + (255,)
    d.line(_ellipse_points(128, 128, 40, 88, 0), fill=line, width=11)
    d.line([(128, 40), (128, 216)], fill=line, width=11)
    d.line([(40, 128), (216, 128)], fill=line, width=11)
    for y, half in ((84, 72), (172, 72)):
        d.line([(128 - half, y), (128 + half, y)], fill=line, width=9)


def _gamepad(d, c):
    d.rounded_rectangle((34, 84, 222, 172), radius=40, fill=WHITE)
    d.ellipse((30, 120, 112, 206), fill=WHITE)
    d.ellipse((144, 120, 226, 206), fill=WHITE)
    key = _shade(c, 0.95) + (255,)
    d.rectangle((62, 118, 80, 166), fill=key)
    d.rectangle((47, 133, 95, 151), fill=key)
    d.ellipse((160, 108, 184, 132), fill=key)
    d.ellipse((182, 136, 206, 160), fill=key)


def _house(d, c):
    d.polygon([(128, 38), (228, 126), (206, 126), (206, 214), (50, 214), (50, 126), (28, 126)],
              fill=WHITE)
    d.rectangle((110, 150, 146, 214), fill=_shade(c, 0.95) + (255,))
    d.rectangle((166, 52, 188, 100), fill=WHITE)


def _china_star(d, c):
    gold = (255, 222, 60, 255)
    d.polygon(_star(100, 116, 70, 28), fill=gold)
    for cx, cy, rot in ((176, 62, -60), (204, 104, -75), (204, 156, -100), (176, 196, -120)):
        d.polygon(_star(cx, cy, 22, 9, rot), fill=gold)


def _jet(d, c):
    pts = [(128, 26), (144, 64), (146, 106), (226, 160), (226, 186), (146, 162),
           (142, 196), (178, 222), (178, 236), (128, 224), (78, 236), (78, 222),
           (114, 196), (110, 162), (30, 186), (30, 160), (110, 106), (112, 64)]
    d.polygon(pts, fill=WHITE)


def _wifi(d, c):
    for r in (52, 96, 140):
        _arc(d, 128, 204, r, 225, 315, 26, WHITE)
    d.ellipse((108, 184, 148, 224), fill=WHITE)


def _atom(d, c):
    for ang in (0, 60, 120):
        d.line(_ellipse_points(128, 128, 100, 36, ang), fill=WHITE, width=14, joint="curve")
    d.ellipse((106, 106, 150, 150), fill=WHITE)


def _people(d, c):
    edge = _shade(c, 1.0) + (255,)
    # The one behind, then the one in front with a rim of the tile colour.
    d.ellipse((140, 52, 196, 108), fill=WHITE)
    d.pieslice((118, 118, 218, 238), 180, 360, fill=WHITE)
    d.rectangle((118, 177, 218, 200), fill=WHITE)
    d.ellipse((58, 66, 130, 138), fill=WHITE, outline=edge, width=10)
    d.pieslice((34, 140, 154, 272), 180, 360, fill=WHITE, outline=edge, width=10)
    d.rectangle((39, 205, 149, 214), fill=WHITE)


def _ball(d, c):
    d.ellipse((38, 38, 218, 218), fill=WHITE)
    line = _shade(c, 0.9) + (255,)
    d.line([(128, 40), (128, 216)], fill=line, width=10)
    d.line([(40, 128), (216, 128)], fill=line, width=10)
    d.arc((-20, 46, 92, 210), -52, 52, fill=line, width=10)
    d.arc((164, 46, 276, 210), 128, 232, fill=line, width=10)


ICONS = [
    # id, file name, tile colour, pictogram
    (128, "icon128-app.ico", (31, 95, 175), lambda d, c: _news(d, c, False)),
    (135, "icon135-settings.ico", (96, 125, 139), _gear),
    (137, "icon137-education.ico", (46, 158, 79), _book),
    (138, "icon138-autos.ico", (69, 90, 100), _car),
    (139, "icon139-entertainment.ico", (208, 57, 126), _note),
    (140, "icon140-finance.ico", (227, 155, 23), _chart),
    (141, "icon141-international.ico", (26, 154, 214), _globe),
    (142, "icon142-games.ico", (122, 76, 194), _gamepad),
    (143, "icon143-realestate.ico", (176, 90, 40), _house),
    (144, "icon144-domestic.ico", (212, 42, 42), _china_star),
    (145, "icon145-military.ico", (94, 122, 58), _jet),
    (146, "icon146-internet.ico", (0, 172, 193), _wifi),
    (147, "icon147-technology.ico", (63, 81, 181), _atom),
    (148, "icon148-society.ico", (0, 137, 123), _people),
    (149, "icon149-sports.ico", (245, 124, 0), _ball),
    (155, "icon155-tray.ico", (31, 95, 175), lambda d, c: _news(d, c, True)),
]


def render(draw_fn, colour):
    img, d = _tile(colour)
    draw_fn(d, colour)
    return img


def sizes(big):
    """The images of SIZES of a 256 pixel drawing."""
    out = []
    for size in SIZES:
        # Two steps keep thin lines from aliasing away.
        mid = big.resize((size * 4, size * 4), Image.LANCZOS)
        out.append(mid.resize((size, size), Image.LANCZOS))
    return out


def build_all():
    """[(file name, .ico bytes)] for every icon."""
    result = []
    for ident, name, colour, fn in ICONS:
        result.append((name, icofile.encode(sizes(render(fn, colour)))))
    return result
