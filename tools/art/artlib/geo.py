"""Reading the boundary data shipped by the echarts package.

echarts 4 stores its China maps as GeoJSON whose rings are packed into strings
("UTF8Encoding"): each pair of characters is a zig-zag coded delta from the
previous point, offset by 64, in units of 1/1024 degree; the first point's
base comes from "encodeOffsets". Its world map is plain GeoJSON.
"""
import json


def _unzigzag(v):
    return (v >> 1) ^ (-(v & 1))


def decode_ring(text, offset, scale):
    px, py = offset
    ring = []
    for i in range(0, len(text) - 1, 2):
        x = px + _unzigzag(ord(text[i]) - 64)
        y = py + _unzigzag(ord(text[i + 1]) - 64)
        px, py = x, y
        ring.append((x / scale, y / scale))
    return ring


def _polygons(geometry, encoded, scale):
    """The geometry as a list of polygons, each a list of rings of (lon, lat)."""
    kind = geometry["type"]
    coords = geometry["coordinates"]
    if kind == "Polygon":
        coords = [coords]
        offsets = [geometry.get("encodeOffsets")]
    elif kind == "MultiPolygon":
        offsets = geometry.get("encodeOffsets") or [None] * len(coords)
    else:
        raise ValueError("unexpected geometry type %r" % kind)
    polys = []
    for poly, poly_offsets in zip(coords, offsets):
        if encoded:
            rings = [decode_ring(r, o, scale) for r, o in zip(poly, poly_offsets)]
        else:
            rings = [[(float(x), float(y)) for x, y in r] for r in poly]
        polys.append(rings)
    return polys


def load_features(path):
    """[(properties, polygons)] of a GeoJSON file, packed or plain."""
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    encoded = bool(doc.get("UTF8Encoding"))
    scale = float(doc.get("UTF8Scale") or 1024)
    out = []
    for feat in doc["features"]:
        out.append((feat["properties"], _polygons(feat["geometry"], encoded, scale)))
    return out
