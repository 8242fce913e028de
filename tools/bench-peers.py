#!/usr/bin/env python3
"""Whole-process timings of vantrel-pages against curl, side by side in one
run, on the local news service:

  fetch of the 20 MB page      vs  curl -s -o /dev/null of the same address
  search with a news count 50  vs  curl fetching the same three result pages

and the peak resident memory of the fetch against an empty page's run.

    tools/bench-peers.py PATH/TO/vantrel-pages [ROUNDS]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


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
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    service_dir = tempfile.mkdtemp(prefix="vantrel-bench-")
    subprocess.run([os.path.join(ROOT, "tools", "service-ctl.sh"), "start", service_dir], check=True,
                   stdout=subprocess.DEVNULL)
    try:
        with open(os.path.join(service_dir, "urls.txt")) as f:
            urls = dict(line.strip().split("=", 1) for line in f if "=" in line)
        news = urls["news"]
        env = dict(os.environ, VANTREL_PROFILE=os.path.join(service_dir, "profile"))
        out = os.path.join(service_dir, "out")
        big = news + "/fault/big"
        word = "%B1%B1%BE%A9"
        first = news + "/ns?word=" + word + "&tn=news&from=news&cl=2&rn=20&ct=1"
        followed = [news + "/ns?word=%s&pn=%d&cl=2&ct=1&tn=news&rn=20&ie=gbk&bt=0&et=0" % (word, n) for n in (20, 40)]
        cases = {
            "fetch 20 MB": [program, "fetch", big],
            "curl 20 MB": ["curl", "-s", "-o", "/dev/null", big],
            "fetch empty page": [program, "fetch", news + "/fault/target"],
            "search count 50": [program, "--out", out, "--count", "50", "--service", "news=" + news, "search", "北京"],
            "curl 3 result pages": ["curl", "-s", "-o", "/dev/null", first, "-o", "/dev/null", followed[0],
                                    "-o", "/dev/null", followed[1]],
        }
        times = {name: [] for name in cases}
        memory = {name: 0 for name in cases}
        for _ in range(rounds):  # interleaved, so both sides see the same machine
            for name, command in cases.items():
                elapsed, rss = run(command, env)
                times[name].append(elapsed)
                memory[name] = max(memory[name], rss)
        for name in cases:
            print("%-22s median %7.1f ms  min %7.1f ms  peak RSS %7.1f MiB" % (
                name, 1000 * statistics.median(times[name]), 1000 * min(times[name]), memory[name] / 1024))
        ratio_fetch = statistics.median(times["fetch 20 MB"]) / statistics.median(times["curl 20 MB"])
        ratio_search = statistics.median(times["search count 50"]) / statistics.median(times["curl 3 result pages"])
        extra = (memory["fetch 20 MB"] - memory["fetch empty page"]) / 1024
        print("fetch / curl: %.2fx   search / curl: %.2fx   fetch memory above baseline: %.1f MiB (page 20 MiB)" % (
            ratio_fetch, ratio_search, extra))
    finally:
        subprocess.run([os.path.join(ROOT, "tools", "service-ctl.sh"), "stop", service_dir])


if __name__ == "__main__":
    main()
