"""Map bitmap 129: China's regions, capitals and names, South China Sea inset.

The region names must sit inside the window's label rectangles (labels.py),
which were laid out for a hand-drawn map. Real boundaries are first projected
and scaled to fit the labels as a whole, then a thin-plate spline moves each
capital onto a dot spot right beside its label, choosing for every region the
side of its label that best keeps the label over the region and the map
undistorted.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFont

from . import geo, warp
from .labels import LABELS, label_rect_px

WIDTH, HEIGHT = 400, 336
SS = 4  # supersampling factor for shapes

WHITE = (255, 255, 255)
REGION_FILL = (198, 224, 247)
BORDER = (132, 132, 132)
NEIGHBOUR_FILL = (236, 236, 236)
NEIGHBOUR_BORDER = (178, 178, 178)
DOT = (224, 0, 0)
DOT_RIM = (120, 0, 0)
NAME = (0, 0, 0)
CAPITAL_NAME = (214, 0, 0)
DASH = (96, 96, 96)

FONT_SIZE = 12
CAPITAL = "北京"
# Too small for a label to lie on them: the name goes beside the region.
SMALL_REGIONS = {"北京", "天津", "上海", "香港", "澳门"}
# How loosely the label centres hold their anchors (thin-plate kernel units).
ANCHOR_SLACK = 200.0
ANCHOR_REACH = 20  # pixels
ANCHOR_DEPTH = 6.0  # pixels from the region's border
ANCHOR_ROUNDS = 2
# The warp may shrink an area to this share of its size, not fold it.
MIN_AREA_SCALE = 0.2

# The South China Sea inset: frame in picture pixels and the area it shows.
INSET_BOX = (3, 236, 79, 333)
INSET_LON = (106.0, 122.6)
INSET_LAT = (2.6, 24.6)

# Dashed line of the South China Sea in the inset, approximate course
# (lon, lat); it is cut into nine dashes along its length.
SEA_LINE = [
    (108.2, 18.3), (109.6, 16.0), (109.9, 12.8), (109.4, 9.6), (109.7, 7.2),
    (111.4, 4.6), (112.6, 3.4), (113.9, 4.3), (115.0, 6.2), (116.4, 8.2),
    (117.6, 10.4), (118.7, 13.6), (119.2, 16.0), (119.6, 18.0), (120.6, 20.2),
    (121.6, 21.5), (122.2, 22.6),
]
NEIGHBOURS = ["Vietnam", "Laos", "Cambodia", "Thailand", "Malaysia", "Brunei",
              "Indonesia", "Philippines", "Myanmar"]


def _font(path, size):
    return ImageFont.truetype(path, size, index=0)


class Label:
    def __init__(self, ident, name, du):
        self.id = ident
        self.name = name
        self.du = du
        self.rect = label_rect_px(*du)
        left, top, right, bottom = self.rect
        self.cx = (left + right) / 2
        self.cy = (top + bottom) / 2


def _candidates(label):
    """Dot spots around the label's text, as (side, x, y)."""
    hw = 6 * len(label.name) + (2 if label.name == CAPITAL else 0)
    hh = 6 + (1 if label.name == CAPITAL else 0)
    gap = 5 if label.name == CAPITAL else 4
    spots = [
        ("W", -(hw + gap), 0), ("E", hw + gap, 0),
        ("N", 0, -(hh + gap)), ("S", 0, hh + gap),
        ("NW", -(hw + 2), -(hh + 2)), ("NE", hw + 2, -(hh + 2)),
        ("SW", -(hw + 2), hh + 2), ("SE", hw + 2, hh + 2),
    ]
    return [(side, label.cx + dx, label.cy + dy) for side, dx, dy in spots]


def _edge_distance(p, rings):
    best = float("inf")
    x, y = p
    for ring in rings:
        for (ax, ay), (bx, by) in zip(ring, ring[1:] + ring[:1]):
            dx, dy = bx - ax, by - ay
            l2 = dx * dx + dy * dy
            t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / l2))
            d = (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2
            if d < best:
                best = d
    return math.sqrt(best)


def _inside_rect(x, y, rect, pad):
    left, top, right, bottom = rect
    return left - pad <= x <= right + pad and top - pad <= y <= bottom + pad


def _deepest_point(rings, step_count=24):
    """Approximate pole of inaccessibility of the largest polygon: the
    inside point farthest from every edge (grid search, then refined)."""
    xs = [p[0] for p in rings[0]]
    ys = [p[1] for p in rings[0]]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    step = max(x1 - x0, y1 - y0) / step_count
    best, best_d = None, -1.0
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    span = step_count // 2 + 1
    for _ in range(3):
        for i in range(-span, span + 1):
            for j in range(-span, span + 1):
                p = (cx + i * step, cy + j * step)
                if warp.point_in_rings(p[0], p[1], rings):
                    d = _edge_distance(p, rings)
                    if d > best_d:
                        best, best_d = p, d
        cx, cy = best
        step /= 4
        span = 4
    return best, best_d


class _Squeeze:
    """Maps [lo, hi] into [margin, size - margin]: the identity between the
    two bands at the edges, a smooth monotone compression inside them."""

    def __init__(self, lo, hi, size, margin, band):
        self.low_edge, self.high_edge = margin + band, size - margin - band
        self.low = self._curve(self.low_edge - lo, band)
        self.high = self._curve(hi - self.high_edge, band)

    @staticmethod
    def _curve(span, room):
        # g(u) = u / (1 + k u) has slope 1 at the band's inner edge and
        # takes `span` pixels of overflow into `room` pixels.
        if span <= room:
            return None
        return span, (span / room) - 1.0

    def __call__(self, v):
        if self.low and v < self.low_edge:
            span, k = self.low
            u = (self.low_edge - v) / span
            return self.low_edge - span * u / (1 + k * u)
        if self.high and v > self.high_edge:
            span, k = self.high
            u = (v - self.high_edge) / span
            return self.high_edge + span * u / (1 + k * u)
        return v


class MapLayout:
    """Projection, warp and dot spots for the 34 regions."""

    def __init__(self, china):
        by_name = {props["name"]: (props, polys) for props, polys in china}
        self.labels = [Label(i, n, (x, y, w, h)) for i, n, x, y, w, h in LABELS]
        self.regions = {}
        for lab in self.labels:
            props, polys = by_name[lab.name]
            self.regions[lab.name] = (props["cp"], polys)
        self.capitals_proj = [warp.albers(*self.regions[l.name][0]) for l in self.labels]
        self._fit_similarity([(l.cx, l.cy) for l in self.labels])
        for _ in range(3):
            self._choose_spots()
            self._fit_similarity([s[1:] for s in self.spots])
        self._choose_spots()
        self._refine_spots()
        self._build_warp()

    # -- global fit -------------------------------------------------------
    def _fit_similarity(self, targets):
        rows, values = [], []
        for (px, py), (tx, ty) in zip(self.capitals_proj, targets):
            rows.append([px, 1.0, 0.0]); values.append(tx)
            rows.append([py, 0.0, 1.0]); values.append(ty)
        self.scale, self.ox, self.oy = warp.least_squares(rows, values)

    def to_source(self, lon, lat):
        """Projected and scaled point, before the warp."""
        x, y = warp.albers(lon, lat)
        return (self.scale * x + self.ox, self.scale * y + self.oy)

    def _source_rings(self, name):
        polys = self.regions[name][1]
        # The largest polygon first: the deepest point is searched there.
        polys = sorted(polys, key=lambda poly: -len(poly[0]))
        return [[self.to_source(*p) for p in ring] for poly in polys for ring in poly]

    # -- dot spots --------------------------------------------------------
    def _label_samples(self, lab):
        left, top, right, bottom = lab.rect
        return [(left + fx * (right - left), top + fy * (bottom - top))
                for fy in (0.2, 0.5, 0.8) for fx in (0.1, 0.3, 0.5, 0.7, 0.9)]

    def _local_cost(self, idx, spot, inside=True):
        lab = self.labels[idx]
        qx, qy = self.sources[idx]
        _, sx, sy = spot
        cost = (sx - qx) ** 2 + (sy - qy) ** 2
        if inside and lab.name not in SMALL_REGIONS:
            # The label, carried back beside the capital, should lie on its
            # own region.
            samples = self._label_samples(lab)
            hits = sum(warp.point_in_rings(x - sx + qx, y - sy + qy, self.rings[idx])
                       for x, y in samples)
            cost += 1500.0 * (1 - hits / len(samples))
        for j, other in enumerate(self.labels):
            if j != idx and _inside_rect(sx, sy, other.rect, 3):
                cost += 1e6
        return cost

    def _refine_spots(self):
        """Revisit the dot sides with the warp itself: how much of each
        name really lies on its region once the capitals have moved."""
        options, choice = self.options, list(self.choice)
        n = len(choice)
        big = [i for i in range(n) if self.labels[i].name not in SMALL_REGIONS]

        def base(ch):
            spots = [options[i][c][1] for i, c in enumerate(ch)]
            cost = sum(self._local_cost(i, spots[i], inside=False) for i in range(n))
            for a in range(n):
                for b in range(a + 1, n):
                    d2 = (spots[a][1] - spots[b][1]) ** 2 + (spots[a][2] - spots[b][2]) ** 2
                    if d2 < 64:
                        cost += 1e5
                    cost += self._crossing_cost(a, b, spots[a][1:], spots[b][1:])
            return cost, spots

        def evaluate(ch, cov, changed):
            cost, spots = base(ch)
            tps = warp.ThinPlateSpline(self.sources, [s[1:] for s in spots])
            cov = dict(cov)
            near = [i for i in big if changed is None or
                    (self.labels[i].cx - self.labels[changed].cx) ** 2 +
                    (self.labels[i].cy - self.labels[changed].cy) ** 2 < 90.0 ** 2]
            for i in near:
                cov[i] = self.coverage(tps, i, spots[i])
            return cost + 1500.0 * sum(1 - cov[i] for i in big), cov, tps

        best, cov, _ = evaluate(choice, {}, None)
        for _ in range(2):
            improved = False
            for i in range(n):
                for c in range(len(options[i])):
                    if c == choice[i]:
                        continue
                    trial = list(choice)
                    trial[i] = c
                    t, tcov, tps = evaluate(trial, cov, i)
                    if t < best - 1e-9 and self.min_jacobian(tps, 6.0)[0] >= MIN_AREA_SCALE:
                        best, choice, cov, improved = t, trial, tcov, True
            if not improved:
                break
        self.choice = choice
        self.spots = [options[i][c][1] for i, c in enumerate(choice)]

    def _crossing_cost(self, a, b, ta, tb):
        """Penalty for two nearby capitals whose dots would swap places or
        squeeze together: the warp would fold the map between them."""
        sa, sb = self.sources[a], self.sources[b]
        dx, dy = sb[0] - sa[0], sb[1] - sa[1]
        d2 = dx * dx + dy * dy
        if d2 > 60.0 ** 2:
            return 0.0
        ratio = ((tb[0] - ta[0]) * dx + (tb[1] - ta[1]) * dy) / d2
        return 4000.0 * max(0.0, 0.6 - ratio)

    def _choose_spots(self):
        self.sources = [self.to_source(*self.regions[l.name][0]) for l in self.labels]
        self.rings = [self._source_rings(l.name) for l in self.labels]
        options = []
        for idx, lab in enumerate(self.labels):
            opts = [(self._local_cost(idx, c), c) for c in _candidates(lab)]
            opts.sort(key=lambda o: o[0])
            options.append(opts[:4])
        choice = [0] * len(self.labels)

        def total(ch):
            spots = [options[i][c][1] for i, c in enumerate(ch)]
            cost = sum(options[i][c][0] for i, c in enumerate(ch))
            for a in range(len(spots)):
                for b in range(a + 1, len(spots)):
                    d2 = (spots[a][1] - spots[b][1]) ** 2 + (spots[a][2] - spots[b][2]) ** 2
                    if d2 < 64:
                        cost += 1e5
                    cost += self._crossing_cost(a, b, spots[a][1:], spots[b][1:])
            return cost

        best = total(choice)
        for _ in range(3):
            improved = False
            for i in range(len(choice)):
                for c in range(len(options[i])):
                    if c == choice[i]:
                        continue
                    trial = list(choice)
                    trial[i] = c
                    t = total(trial)
                    if t < best - 1e-9:
                        best, choice, improved = t, trial, True
            if not improved:
                break
        self.spots = [options[i][c][1] for i, c in enumerate(choice)]
        self.options, self.choice = options, choice
        self.cost = best

    # -- warp -------------------------------------------------------------
    def _preimage(self, tps, x, y, guess):
        """Source point that the warp takes to (x, y) (Newton's method)."""
        sx, sy = guess
        for _ in range(6):
            fx, fy = tps(sx, sy)
            ex, ey = x - fx, y - fy
            if ex * ex + ey * ey < 0.01:
                break
            ax, ay = tps(sx + 0.5, sy)
            bx, by = tps(sx, sy + 0.5)
            j11, j21 = (ax - fx) / 0.5, (ay - fy) / 0.5
            j12, j22 = (bx - fx) / 0.5, (by - fy) / 0.5
            det = j11 * j22 - j12 * j21
            if abs(det) < 1e-9:
                break
            sx += (j22 * ex - j12 * ey) / det
            sy += (-j21 * ex + j11 * ey) / det
        return sx, sy

    def coverage(self, tps, idx, spot=None):
        """Share of the label's sample points that fall on its own region."""
        lab = self.labels[idx]
        qx, qy = self.sources[idx]
        _, dx, dy = spot or self.spots[idx]
        samples = self._label_samples(lab)
        hits = 0
        for x, y in samples:
            px, py = self._preimage(tps, x, y, (x - dx + qx, y - dy + qy))
            hits += warp.point_in_rings(px, py, self.rings[idx])
        return hits / len(samples)

    def _anchors(self, tps):
        """For each larger region whose name does not lie wholly on it yet,
        a point well inside it near the name that the warp then moves
        under the name's centre."""
        anchors = []
        for idx, lab in enumerate(self.labels):
            if lab.name in SMALL_REGIONS or self.coverage(tps, idx) >= 1.0:
                continue
            qx, qy = self.sources[idx]
            _, dx, dy = self.spots[idx]
            here = self._preimage(tps, lab.cx, lab.cy, (lab.cx - dx + qx, lab.cy - dy + qy))
            rings = self.rings[idx]
            depth = min(ANCHOR_DEPTH, 0.6 * _deepest_point(rings)[1])
            best = None
            for r in range(0, ANCHOR_REACH + 1):
                ring_pts = [(here[0] + i, here[1] + j) for i in range(-r, r + 1)
                            for j in range(-r, r + 1) if max(abs(i), abs(j)) == r]
                good = [p for p in ring_pts if warp.point_in_rings(p[0], p[1], rings)
                        and _edge_distance(p, rings) >= depth]
                if good:
                    best = min(good, key=lambda p: ((p[0] - here[0]) ** 2 + (p[1] - here[1]) ** 2, p))
                    break
            if best is not None:
                anchors.append((idx, best))
        return anchors

    def _build_warp(self):
        sources = list(self.sources)
        targets = [s[1:] for s in self.spots]
        stiff = [0.0] * len(sources)
        # Several rounds: an anchor moves its neighbours too.
        anchors = []
        for _ in range(ANCHOR_ROUNDS):
            tps = warp.ThinPlateSpline(sources, targets, stiff)
            for idx, point in self._anchors(tps):
                anchors.append((idx, point))
                sources.append(point)
                targets.append((self.labels[idx].cx, self.labels[idx].cy))
                stiff.append(ANCHOR_SLACK)
        # An anchor that folds the map over is worse than a name that lies
        # partly on a neighbour: drop the one nearest the fold.
        n = len(self.sources)
        while True:
            self.tps = warp.ThinPlateSpline(sources, targets, stiff)
            self.anchors = anchors
            low, where = self.min_jacobian()
            if low >= MIN_AREA_SCALE or not anchors:
                break
            k = min(range(len(anchors)),
                    key=lambda k: (anchors[k][1][0] - where[0]) ** 2 + (anchors[k][1][1] - where[1]) ** 2)
            del anchors[k]
            del sources[n + k], targets[n + k], stiff[n + k]
        if low < MIN_AREA_SCALE:
            raise RuntimeError("map warp folds over near %r (area scale %.2f)" % (where, low))
        self._fit_frame()

    def _fit_frame(self):
        """Squeeze the outermost strips so that the whole country stays on
        the picture. Monotone in each axis and the identity inside, so it
        never folds and leaves the dots and names where they are."""
        pts = [self.tps(*self.to_source(*p)) for _, polys in self.regions.values()
               for poly in polys for p in poly[0]]
        margin, band = 3.0, 26.0
        self.squeeze = (
            _Squeeze(min(p[0] for p in pts), max(p[0] for p in pts), WIDTH, margin, band),
            _Squeeze(min(p[1] for p in pts), max(p[1] for p in pts), HEIGHT, margin, band),
        )

    def min_jacobian(self, tps=None, step=4.0):
        """Smallest area scale of the warp over the country's box, and where;
        a value at or below zero means the map folds over itself there."""
        pts = [self.to_source(*p) for _, polys in self.regions.values()
               for poly in polys for p in poly[0]]
        x0 = min(p[0] for p in pts); x1 = max(p[0] for p in pts)
        y0 = min(p[1] for p in pts); y1 = max(p[1] for p in pts)
        low, where = float("inf"), None
        y = y0
        while y <= y1:
            x = x0
            while x <= x1:
                j = (tps or self.tps).jacobian_det(x, y)
                if j < low:
                    low, where = j, (x, y)
                x += step
            y += step
        return low, where

    def project(self, lon, lat):
        x, y = self.tps(*self.to_source(lon, lat))
        return self.squeeze[0](x), self.squeeze[1](y)


# -- drawing ---------------------------------------------------------------

def _ss(pt):
    return (pt[0] * SS, pt[1] * SS)


def _star(cx, cy, r_out, r_in):
    pts = []
    for k in range(10):
        ang = -math.pi / 2 + k * math.pi / 5
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


def _dashes(line, count, fill_ratio=0.62):
    """Cut a polyline into `count` dashes of equal length."""
    seg = []
    total = 0.0
    for a, b in zip(line, line[1:]):
        d = math.hypot(b[0] - a[0], b[1] - a[1])
        seg.append((a, b, d))
        total += d
    period = total / count
    dashes = []
    for k in range(count):
        start = k * period + period * (1 - fill_ratio) / 2
        dashes.append(_cut(seg, start, start + period * fill_ratio))
    return dashes


def _cut(seg, s0, s1):
    pts = []
    pos = 0.0
    for a, b, d in seg:
        if d == 0:
            continue
        lo, hi = max(s0, pos), min(s1, pos + d)
        if lo <= hi:
            for s in (lo, hi):
                t = (s - pos) / d
                p = (a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]))
                if not pts or pts[-1] != p:
                    pts.append(p)
        pos += d
    return pts


class MapPainter:
    def __init__(self, layout, font_path, inset_data):
        self.layout = layout
        self.font = _font(font_path, FONT_SIZE)
        self.small_font = _font(font_path, 10)
        self.inset_data = inset_data

    def _shapes(self):
        img = Image.new("RGB", (WIDTH * SS, HEIGHT * SS), WHITE)
        draw = ImageDraw.Draw(img)
        lay = self.layout
        warped = {}
        for lab in lay.labels:
            polys = lay.regions[lab.name][1]
            warped[lab.name] = [[[_ss(lay.project(*p)) for p in ring] for ring in poly]
                                for poly in polys]
        for polys in warped.values():
            for poly in polys:
                draw.polygon(poly[0], fill=REGION_FILL)
        for polys in warped.values():
            for poly in polys:
                for ring in poly:
                    draw.line(ring + [ring[0]], fill=BORDER, width=SS, joint="curve")
        self._inset(img)
        for lab in lay.labels:
            x, y = _ss(lay.project(*lay.regions[lab.name][0]))
            if lab.name == CAPITAL:
                draw.polygon(_star(x, y, 4.6 * SS, 1.9 * SS), fill=DOT, outline=DOT_RIM)
            else:
                r = 2.3 * SS
                draw.ellipse((x - r, y - r, x + r, y + r), fill=DOT, outline=DOT_RIM, width=SS // 2)
        self.warped = warped
        return img.reduce(SS)

    def _inset(self, img):
        """Draw the inset on a layer of its own and paste it into its frame."""
        x0, y0, x1, y1 = INSET_BOX
        w, h = (x1 - x0) * SS, (y1 - y0) * SS
        layer = Image.new("RGB", (w, h), WHITE)
        draw = ImageDraw.Draw(layer)
        lon0, lon1 = INSET_LON
        lat0, lat1 = INSET_LAT
        kx = math.cos(math.radians((lat0 + lat1) / 2))
        s = min((x1 - x0) / ((lon1 - lon0) * kx), (y1 - y0) / (lat1 - lat0))
        ox = ((x1 - x0) - s * (lon1 - lon0) * kx) / 2
        oy = ((y1 - y0) - s * (lat1 - lat0)) / 2

        def pt(lon, lat):
            return _ss((ox + s * (lon - lon0) * kx, oy + s * (lat1 - lat)))

        neighbours, china, islands = self.inset_data
        for polys, fill, line in ((neighbours, NEIGHBOUR_FILL, NEIGHBOUR_BORDER),
                                  (china, REGION_FILL, BORDER)):
            for poly in polys:
                draw.polygon([pt(*p) for p in poly[0]], fill=fill)
            for poly in polys:
                for ring in poly:
                    pts = [pt(*p) for p in ring]
                    draw.line(pts + [pts[0]], fill=line, width=SS // 2)
        for lon, lat in islands:
            x, y = pt(lon, lat)
            r = 0.55 * SS
            draw.ellipse((x - r, y - r, x + r, y + r), fill=BORDER)
        for dash in _dashes(SEA_LINE, 9):
            draw.line([pt(*p) for p in dash], fill=DASH, width=SS)
        draw.rectangle([(0, 0), (w - 1, h - 1)], outline=BORDER, width=SS)
        img.paste(layer, (x0 * SS, y0 * SS))

    def paint(self):
        img = self._shapes()
        self.placed = []
        for lab in self.layout.labels:
            colour = CAPITAL_NAME if lab.name == CAPITAL else NAME
            self.placed.append(self._name(img, lab, colour))
        return img

    def _name(self, img, lab, colour):
        """Draw the name centred in the label rectangle, with a white halo.
        Returns the bounding boxes measured from the pixels actually drawn."""
        left, top, right, bottom = lab.rect
        probe = Image.new("L", (64, 32), 0)
        ImageDraw.Draw(probe).text((8, 8), lab.name, font=self.font, fill=255)
        bx0, by0, bx1, by1 = probe.getbbox()
        w, h = bx1 - bx0, by1 - by0
        # Whole-pixel position of the ink that centres it in the rectangle.
        px = math.floor((left + right - w) / 2 + 0.5)
        py = math.floor((top + bottom - h) / 2 + 0.5)
        origin = (px - (bx0 - 8), py - (by0 - 8))
        halo = Image.new("L", img.size, 0)
        ImageDraw.Draw(halo).text(origin, lab.name, font=self.font, fill=255,
                                  stroke_width=1, stroke_fill=255)
        ink = Image.new("L", img.size, 0)
        ImageDraw.Draw(ink).text(origin, lab.name, font=self.font, fill=255)
        img.paste(WHITE, (0, 0), halo)
        img.paste(colour, (0, 0), ink)
        return {"text_bbox": list(ink.getbbox()), "halo_bbox": list(halo.getbbox())}


def inset_data(node_modules):
    """Neighbouring countries, China's regions and the islands of the South
    China Sea (centres of the island polygons of Hainan's 三沙), in lon/lat."""
    base = os.path.join(node_modules, "echarts", "map", "json")
    world = geo.load_features(os.path.join(base, "world.json"))
    neighbours = [poly for props, polys in world if props.get("name") in NEIGHBOURS
                  for poly in polys]
    china = [poly for _, polys in geo.load_features(os.path.join(base, "china.json"))
             for poly in polys]
    islands = []
    for props, polys in geo.load_features(os.path.join(base, "province", "hainan.json")):
        if props.get("name") == "三沙市":
            for poly in polys:
                ring = poly[0]
                islands.append((sum(p[0] for p in ring) / len(ring),
                                sum(p[1] for p in ring) / len(ring)))
    return neighbours, china, islands


def build(node_modules, font_path):
    """The map as a 256-colour image and the record of where each name went."""
    base = os.path.join(node_modules, "echarts", "map", "json")
    layout = MapLayout(geo.load_features(os.path.join(base, "china.json")))
    painter = MapPainter(layout, font_path, inset_data(node_modules))
    rgb = painter.paint()
    pal = rgb.quantize(colors=256, method=Image.Quantize.MEDIANCUT,
                       dither=Image.Dither.NONE)
    record = []
    for idx, (lab, placed, spot) in enumerate(zip(layout.labels, painter.placed, layout.spots)):
        record.append({
            "id": lab.id,
            "name": lab.name,
            "rect_du": list(lab.du),
            "rect_px": [round(v, 3) for v in lab.rect],
            "text_bbox": placed["text_bbox"],
            "halo_bbox": placed["halo_bbox"],
            "dot": [round(v, 2) for v in layout.project(*layout.regions[lab.name][0])],
            "dot_side": spot[0],
            "on_region": round(layout.coverage(layout.tps, idx), 2),
        })
    return pal, record
