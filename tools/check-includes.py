#!/usr/bin/env python3
"""Fails when an include runs against the libraries' order, when two files
include each other, when portable code includes the Windows headers or
base's Windows part, or when the HTML view's portable part (model and
layout) includes anything but base and html. The engine (news) knows no
window and no resource: it includes nothing of ui or res.

    tools/check-includes.py [SOURCE_DIR]
"""
import os
import re
import sys

# Each library and the libraries (folders) its files may include.
ALLOWED = {
    "base": {"base"},
    "feed": {"base", "feed"},
    "search": {"base", "search"},
    "news": {"base", "search", "news", "feed"},
    "wnd": {"base", "wnd"},
    "html": {"base", "wnd", "html"},
    "ui": {"base", "search", "news", "wnd", "html", "ui", "res", "feed"},
    "app": {"base", "search", "news", "wnd", "html", "ui", "skin", "app", "res", "feed"},
    "cli": {"base", "search", "news", "cli", "feed"},
    "skin": {"skin"},
}
# The portable part of the HTML view: model and layout on base alone.
PORTABLE_HTML = re.compile(r"^html/Html(Tokenizer|Entities|Text|Builder|Document|Layout)\.(h|cpp)$")
PORTABLE_HTML_ALLOWED = {"base", "html"}
# Code that builds and runs without Windows: no Windows header at all, and
# none of base's Windows implementations.
PORTABLE = [
    re.compile(r"^(base|search|news|feed)/[^/]+\.(h|cpp)$"),
    re.compile(r"^base/posix/"),
    PORTABLE_HTML,
]
WINDOWS_HEADERS = re.compile(r"^(windows|winuser|wingdi|winreg|wininet|ole2|commctrl|shellapi)\.h$", re.I)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def library(path):
    """The library a path belongs to: the longest matching folder."""
    for name in sorted(ALLOWED, key=len, reverse=True):
        if path.startswith(name + "/"):
            return name
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files = {}
    for top in ALLOWED:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    full = os.path.join(folder, name)
                    rel = os.path.relpath(full, root).replace(os.sep, "/")
                    with open(full, encoding="utf-8", errors="replace") as f:
                        files[rel] = INCLUDE.findall(f.read())
    problems = []
    edges = {}
    for rel, includes in sorted(files.items()):
        own = library(rel)
        portable = any(p.search(rel) for p in PORTABLE)
        for kind, target in includes:
            if kind == "<":
                if portable and WINDOWS_HEADERS.match(target):
                    problems.append("%s: portable code includes <%s>" % (rel, target))
                continue
            if "/" not in target:
                continue  # a file of the resource folder, found by the include path
            edges.setdefault(rel, set()).add(target)
            theirs = library(target) or target.split("/")[0]
            if theirs not in ALLOWED[own]:
                problems.append("%s (%s) includes %s (%s): against the libraries' order" % (rel, own, target, theirs))
            elif PORTABLE_HTML.search(rel) and theirs not in PORTABLE_HTML_ALLOWED:
                problems.append("%s includes %s (%s): the portable HTML view uses only base and html"
                                % (rel, target, theirs))
            elif portable and target.startswith("base/win32/"):
                problems.append("%s: portable code includes %s" % (rel, target))
    for rel, targets in sorted(edges.items()):
        for target in sorted(targets):
            if rel in edges.get(target, ()) and rel < target:
                problems.append("%s and %s include each other" % (rel, target))
    for problem in problems:
        print(problem)
    print("%d files checked, %d problems" % (len(files), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
