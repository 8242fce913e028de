#!/usr/bin/python3
"""Regenerate the program's pictures and start page into res/.

    res/map.bmp          bitmap 129, the map with the region names
    res/map-labels.json  where each region name was drawn
    res/icons/*.ico      icons 128, 135, 137-149, 155
    res/img.html         the start page (GBK)

Run through generate.sh, which checks the tools first.
"""
import argparse
import importlib.util
import io
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

DEFAULT_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def write_atomically(path, data):
    """Write the whole file or leave the old one: never half a file."""
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def _record_text(doc):
    """JSON with one label per line: readable in a diff."""
    head = {k: v for k, v in doc.items() if k != "labels"}
    lines = ["{"]
    for key, value in head.items():
        lines.append(" %s: %s," % (json.dumps(key), json.dumps(value, ensure_ascii=False)))
    lines.append(' "labels": [')
    rows = [json.dumps(lab, ensure_ascii=False) for lab in doc["labels"]]
    lines.append(",\n".join("  " + r for r in rows))
    lines.append(" ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def fail(message):
    sys.stderr.write("generate: %s\n" % message)
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repo", default=os.path.normpath(os.path.join(HERE, "..", "..")),
                        help="repository root (output goes to its res/)")
    parser.add_argument("--node-modules", default=os.path.join(HERE, "node_modules"))
    parser.add_argument("--font", default=DEFAULT_FONT)
    parser.add_argument("--only", choices=["map", "icons", "html"], action="append",
                        help="generate only these parts (repeatable)")
    args = parser.parse_args()

    if importlib.util.find_spec("PIL") is None:
        fail("Python Imaging Library missing: run tools/art/setup.sh (python3-pil)")
    if not os.path.isfile(args.font):
        fail("font %s missing: run tools/art/setup.sh (fonts-wqy-microhei)" % args.font)
    china = os.path.join(args.node_modules, "echarts", "map", "json", "china.json")
    parts = set(args.only or ["map", "icons", "html"])
    if "map" in parts and not os.path.isfile(china):
        fail("%s missing: run tools/art/setup.sh (npm package echarts)" % china)

    res = os.path.join(args.repo, "res")
    from artlib import htmlpage, icons, labels, mapart

    if "map" in parts:
        image, record = mapart.build(args.node_modules, args.font)
        buf = io.BytesIO()
        image.save(buf, format="BMP")
        doc = {
            "picture": {"width": image.width, "height": image.height,
                        "origin_du": list(labels.MAP_ORIGIN_DU), "px_per_du": list(labels.PX_PER_DU)},
            "boxes": "left, top, right, bottom in picture pixels; right and bottom exclusive",
            "labels": record,
        }
        text = _record_text(doc)
        write_atomically(os.path.join(res, "map.bmp"), buf.getvalue())
        write_atomically(os.path.join(res, "map-labels.json"), text.encode("utf-8"))
    if "icons" in parts:
        for name, data in icons.build_all():
            write_atomically(os.path.join(res, "icons", name), data)
    if "html" in parts:
        write_atomically(os.path.join(res, "img.html"), htmlpage.build())
    return 0


if __name__ == "__main__":
    sys.exit(main())
