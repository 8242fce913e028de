#!/usr/bin/env python3
"""The built-in HTML view's load of the 20 MB headline page against the
page's download, side by side in one run, under wine64 and Xvfb:

  html-view-load of the headline page  (read, parse and lay out, measured
                                        inside the program: to its first
                                        screens shown and to the whole page
                                        shown; the longest the window's
                                        thread was busy; peak memory above
                                        the view's before), in a fresh view
                                        (cold) and in one that has shown a
                                        2 MB page before (warm)
  curl -s -o /dev/null of /fault/bigheadline (100,000 items, 20 MB)

The headline page is the one vantrel-pages writes from that service page.

    DISPLAY=:N WINEPREFIX=... tools/bench-view.py VANTREL_PAGES HTML_VIEW_LOAD_EXE [ROUNDS]
"""

import functools
import http.server
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start, result.stdout.decode()


def headline_page(news, work, pages):
    """Writes the headline page of the 20 MB service page with vantrel-pages."""
    feed = os.path.join(work, "feed")
    os.makedirs(feed)
    with urllib.request.urlopen(news + "/fault/bigheadline") as response, open(os.path.join(feed, "n"), "wb") as f:
        f.write(response.read())
    # A plain file server answers /n?bypass=... with that page.
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=feed)
    handler.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    out = os.path.join(work, "out")
    os.makedirs(out)
    try:
        subprocess.run([pages, "--out", out, "--service", "news=http://127.0.0.1:%d" % server.server_address[1],
                        "headline"], check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, VANTREL_PROFILE=os.path.join(work, "profile")))
    finally:
        server.shutdown()
    return os.path.join(out, "SearchTopNewshtml.html")


def main():
    pages = os.path.abspath(sys.argv[1])
    loader = os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    work = tempfile.mkdtemp(prefix="vantrel-bench-view-")
    subprocess.run([os.path.join(ROOT, "tools", "service-ctl.sh"), "start", work], check=True,
                   stdout=subprocess.DEVNULL)
    try:
        with open(os.path.join(work, "urls.txt")) as f:
            urls = dict(line.strip().split("=", 1) for line in f if "=" in line)
        news = urls["news"]
        page = headline_page(news, work, pages)
        size = os.path.getsize(page)
        windows_path = "Z:" + page.replace("/", "\\")
        wine = [os.path.join(ROOT, "tools", "wine-run.sh"), loader, windows_path]
        curl = ["curl", "-s", "-o", "/dev/null", news + "/fault/bigheadline"]
        # The earlier page: 2 MB of links from the page's middle, shown
        # first in the warm runs, as the panes have shown pages before.
        with open(page, "rb") as f:
            f.seek(size // 2)
            middle = f.read(2000000)
        middle = middle[middle.find(b"<p>"):middle.rfind(b">") + 1]
        earlier = os.path.join(work, "out", "earlier.html")
        with open(earlier, "wb") as f:
            f.write(middle)
        runs = {"cold": wine, "warm": wine + ["Z:" + earlier.replace("/", "\\")]}
        timed(wine)  # the first Wine process of a prefix pays for its start
        curls = []
        results = {name: {key: [] for key in ("first", "whole", "busy", "peak", "private")} for name in runs}
        for _ in range(rounds):  # interleaved, so every side sees the same machine
            elapsed, _ = timed(curl)
            curls.append(elapsed)
            for name, command in runs.items():
                _, out = timed(command)
                fields = dict(re.findall(r"(\w+)=([\d.]+)", out))
                result = results[name]
                result["first"].append(float(fields["first_ms"]) / 1000)
                result["whole"].append(float(fields["whole_ms"]) / 1000)
                result["busy"].append(float(fields["longest_message_ms"]) / 1000)
                result["peak"].append(float(fields["peak_mib"]) - float(fields["baseline_mib"]))
                result["private"].append(float(fields["private_mib"]) - float(fields["private_baseline_mib"]))
        m = statistics.median
        print("headline page: %.1f MiB, %d rounds" % (size / 2**20, rounds))
        print("curl of the 20 MB page      median %7.1f ms  min %7.1f ms" % (1000 * m(curls), 1000 * min(curls)))
        for name, result in results.items():
            what = "a fresh view" if name == "cold" else "after a 2 MB page"
            print("%s (%s):" % (name, what))
            for key, label in (("first", "first screens"), ("whole", "whole page")):
                print("  %-13s median %7.1f ms  min %7.1f ms  = %.2fx curl" % (
                    label, 1000 * m(result[key]), 1000 * min(result[key]), m(result[key]) / m(curls)))
            print("  window thread busiest message: median %.1f ms, max %.1f ms" % (
                1000 * m(result["busy"]), 1000 * max(result["busy"])))
            print("  peak working set above the view's before: %.1f MiB = %.2fx the page" % (
                max(result["peak"]), max(result["peak"]) * 2**20 / size))
            print("  peak private memory above the view's before: %.1f MiB = %.2fx the page" % (
                max(result["private"]), max(result["private"]) * 2**20 / size))
        print("load average at the end: %.1f" % os.getloadavg()[0])
    finally:
        subprocess.run([os.path.join(ROOT, "tools", "service-ctl.sh"), "stop", work], stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
