#!/usr/bin/env python3
"""Whole-process timings of vantrel-pages against curl, side by side in one
run, on the local news service:

  fetch of a 20 MB page of each shape (LF lines, short CR LF lines, long
  lines with zero bytes)        vs  curl -s -o /dev/null of the same address
  headline of the 20 MB CR LF headline page
                                vs  curl -s -o FILE of the same page
  search with a news count 50   vs  curl fetching the same three result pages
  headline from a 20 MB RSS feed through a sources file (download, cache
  write, reading, page file; a fresh cache folder each round, so that it
  downloads every time)         vs  curl -s -o FILE of the same feed

and the peak resident memory of the fetch against an empty page's run.

    tools/bench-peers.py PATH/TO/vantrel-pages [ROUNDS] [WORD]

WORD keeps only the pairs whose name holds it (e.g. feed).

ROUNDS is 101 unless given: on a shared host the ratios of 15 rounds swing
by 0.1 to 0.2 from one run to the next, those of a hundred by a few
hundredths. A run takes about a minute.
"""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Page shapes: name and fault path of the local news service.
SHAPES = [("LF", "/fault/big"), ("CR LF", "/fault/bigcrlf"), ("NUL", "/fault/bignul")]


def run(command, env=None):
    """Wall time in seconds and peak resident memory in KiB of one run."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        process = subprocess.Popen(command, stdout=null, stderr=null, env=env)
        _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        raise SystemExit("failed: %s" % " ".join(command))
    return elapsed, usage.ru_maxrss


def main():
    program = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 101
    only = sys.argv[3] if len(sys.argv) > 3 else ""
    service_dir = tempfile.mkdtemp(prefix="vantrel-bench-")
    subprocess.run([os.path.join(ROOT, "tools", "service-ctl.sh"), "start", service_dir], check=True,
                   stdout=subprocess.DEVNULL)
    try:
        with open(os.path.join(service_dir, "urls.txt")) as f:
            urls = dict(line.strip().split("=", 1) for line in f if "=" in line)
        news = urls["news"]
        env = dict(os.environ, VANTREL_PROFILE=os.path.join(service_dir, "profile"))
        out = os.path.join(service_dir, "out")
        os.makedirs(out, exist_ok=True)
        word = "%B1%B1%BE%A9"
        first = news + "/ns?word=" + word + "&tn=news&from=news&cl=2&rn=20&ct=1"
        followed = [news + "/ns?word=%s&pn=%d&cl=2&ct=1&tn=news&rn=20&ie=gbk&bt=0&et=0" % (word, n) for n in (20, 40)]
        # Pairs of (ours, curl's) case names, compared by their medians.
        pairs = []
        cases = {}
        for shape, path in SHAPES:
            cases["fetch 20 MB " + shape] = [program, "fetch", news + path]
            cases["curl 20 MB " + shape] = ["curl", "-s", "-o", "/dev/null", news + path]
            pairs.append(("fetch 20 MB " + shape, "curl 20 MB " + shape))
        # Every page of the news service is the big CR LF headline page.
        headline_news = news + "/fault/bigheadlinecrlf"
        cases["headline 20 MB CR LF"] = [program, "--out", out, "--service", "news=" + headline_news, "headline"]
        cases["curl -o FILE 20 MB CR LF"] = ["curl", "-s", "-o", os.path.join(out, "curl.html"), headline_news]
        pairs.append(("headline 20 MB CR LF", "curl -o FILE 20 MB CR LF"))
        cases["fetch empty page"] = [program, "fetch", news + "/fault/target"]
        cases["search count 50"] = [program, "--out", out, "--count", "50", "--service", "news=" + news,
                                    "search", "北京"]
        cases["curl 3 result pages"] = ["curl", "-s", "-o", "/dev/null", first, "-o", "/dev/null", followed[0],
                                        "-o", "/dev/null", followed[1]]
        pairs.append(("search count 50", "curl 3 result pages"))
        # The headline view over a 20 MB feed named in a sources file.
        large_feed = news + "/feeds/large?bytes=20000000"
        sources = os.path.join(service_dir, "sources.ini")
        with open(sources, "w") as f:
            f.write("[headline]\nurl = %s\n" % large_feed)
        feed_cache = os.path.join(service_dir, "feed-cache")
        cases["feed headline 20 MB"] = [program, "--out", out, "--sources", sources, "--cache", feed_cache, "headline"]
        cases["curl -o FILE 20 MB feed"] = ["curl", "-s", "-o", os.path.join(out, "feed.xml"), large_feed]
        pairs.append(("feed headline 20 MB", "curl -o FILE 20 MB feed"))
        # Before each timed run, untimed: a copy younger than the section's
        # refresh time would be used without a request.
        prepare = {"feed headline 20 MB": lambda: shutil.rmtree(feed_cache, ignore_errors=True)}
        if only:
            pairs = [pair for pair in pairs if only in pair[0] or only in pair[1]]
            cases = {name: cases[name] for pair in pairs for name in pair}
        times = {name: [] for name in cases}
        memory = {name: 0 for name in cases}
        for name, command in cases.items():  # the service builds its big pages on first use
            prepare.get(name, lambda: None)()
            run(command, env)
        # Each pair runs back to back, so both sides see the same machine;
        # the order of the pairs and within each pair changes every round.
        groups = [list(pair) for pair in pairs] + ([["fetch empty page"]] if "fetch empty page" in cases else [])
        shuffle = random.Random(1)
        for _ in range(rounds):
            shuffle.shuffle(groups)
            for group in groups:
                shuffle.shuffle(group)
                for name in group:
                    prepare.get(name, lambda: None)()
                    elapsed, rss = run(cases[name], env)
                    times[name].append(elapsed)
                    memory[name] = max(memory[name], rss)
        for name in cases:
            print("%-26s median %7.1f ms  min %7.1f ms  peak RSS %7.1f MiB" % (
                name, 1000 * statistics.median(times[name]), 1000 * min(times[name]), memory[name] / 1024))
        # The ratio of the medians, and the median of each round's ratio
        # (the two runs of a pair share the machine's load of the moment).
        for ours, theirs in pairs:
            rounds_ratio = statistics.median(a / b for a, b in zip(times[ours], times[theirs]))
            print("%-26s / %-26s %.2fx  (median of pair ratios %.2fx)" % (
                ours, theirs, statistics.median(times[ours]) / statistics.median(times[theirs]), rounds_ratio))
        if "fetch 20 MB LF" in memory and "fetch empty page" in memory:
            extra = (memory["fetch 20 MB LF"] - memory["fetch empty page"]) / 1024
            print("fetch memory above baseline: %.1f MiB (page 20 MiB)" % extra)
    finally:
        subprocess.run([os.path.join(ROOT, "tools", "service-ctl.sh"), "stop", service_dir])


if __name__ == "__main__":
    main()
