"""Measures how the window answers while a command downloads, side by side with another build
of the program (an older one that downloads on the window's thread, say). Not a test: it prints
figures.

    python3 tests/e2e/bench_commands.py --other PATH/TO/OTHER/Vantrel.exe [--rounds 20] [--hold 6]

Uses the e2e harness (Xvfb, a fresh Wine prefix, the local news service; the environment
variables of harness.py choose the build under measure). For each program:

- held: the local news service (a second instance, started with --hold) holds the 国内
  category page back for HOLD seconds; the 国内 button is clicked and a second Wine process
  sends WM_NULL to the main window every 5 ms for HOLD + 1 seconds: the longest wait for an
  answer (a wait of 5 s counts as unanswered).
  Also the longest wait while the busy sign showed before and after it (the download alone,
  without the click's handler and the pane's navigation at the end).
- instant: the service answers at once; ROUNDS times, from the search page, the time from a
  click on 国内 to the main pane showing its page (median, and the range). The rounds go in
  BLOCKS, the two programs taking turns, so that a change in the machine's load falls on both.
"""

import argparse
import json
import os
import shutil
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402

OTHER_DIR = "C:\\雁鸣快览比较"
CIVIL_BUTTON = 1061
MAIN_PANE = 1040
TICKER_PANE = 1074


def install_other(run, exe):
    target = run.unix_path(OTHER_DIR)
    os.makedirs(target, exist_ok=True)
    source = os.path.dirname(os.path.abspath(exe))
    shutil.copy2(exe, os.path.join(target, "Vantrel.exe"))
    for name in os.listdir(source):
        if name.lower().endswith((".dll", ".html", ".ssk")):
            shutil.copy2(os.path.join(source, name), target)
    return OTHER_DIR + "\\Vantrel.exe"


def launch(run, label, exe, urls):
    run.configure_services(urls)
    app = run.start_app(label, exe)
    run.drive("wait-window", harness.WAIT)
    for pane, name in ((MAIN_PANE, "SearchTopNewshtml.html"), (TICKER_PANE, "HotKey.html")):
        run.drive("wait-text", pane, harness.WAIT, run.output_dir() + name)
    return app


def end(run, app):
    try:
        run.drive("sync")
        run.drive("key", "esc", 1043)
    except harness.DriverError:
        pass
    if app.wait_exit(30) is None:
        app.kill()


def measure_held(run, label, exe, urls, seconds):
    app = launch(run, label + "-held", exe, urls)
    try:
        duration = int((seconds + 1) * 1000)
        # The same measure with nothing to do first: what the machine itself costs.
        idle = run.drive("responsive", duration, 5)
        results = run.drive_many([["tap", CIVIL_BUTTON], ["responsive", duration, 5]], timeout=seconds + 120)
        return dict(results[1], idle_longest_ms=idle["longest_ms"])
    finally:
        end(run, app)


def measure_instant(run, label, exe, urls, rounds):
    app = launch(run, label, exe, urls)
    times = []
    try:
        search_page = run.output_dir() + "OutHtml.html"
        category_page = run.output_dir() + "SearchTopNewshtml.html"
        for _ in range(rounds):
            results = run.drive_many([
                ["settext", 1043, "长江"], ["click", 1044], ["wait-text", MAIN_PANE, harness.WAIT, search_page],
                ["sync"], ["timeclick", CIVIL_BUTTON, MAIN_PANE, category_page, harness.WAIT]])
            times.append(results[-1]["ms"])
    finally:
        end(run, app)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--other", required=True, help="the other build's Vantrel.exe (beside its DLLs and img.html)")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--hold", type=float, default=6.0)
    parser.add_argument("--blocks", type=int, default=4)
    args = parser.parse_args()

    run = harness.start_run()
    held_service = harness.Service(os.path.join(run.work, "bench-held"),
                                   extra_args=["--hold", "%g:class=civilnews" % args.hold])
    try:
        held_service.start()
        held_urls = held_service.urls
        programs = [("this", harness.INSTALL_DIR + "\\Vantrel.exe"), ("other", install_other(run, args.other))]
        report = {label: {"held": measure_held(run, label, exe, held_urls, args.hold), "click_to_pane_ms": []}
                  for label, exe in programs}
        for block in range(args.blocks):
            rounds = args.rounds // args.blocks + (1 if block < args.rounds % args.blocks else 0)
            for label, exe in (programs if block % 2 == 0 else programs[::-1]):
                report[label]["click_to_pane_ms"] += measure_instant(run, "%s-%d" % (label, block), exe,
                                                                     run.service.urls, rounds)
        print(json.dumps(report, indent=1))
        print("%-6s %10s %12s %12s %11s %12s %22s" % ("build", "idle (ms)", "longest (ms)", "downloading",
                                                      "unanswered", "median (ms)", "click-to-pane range"))
        for label, figures in report.items():
            times = figures["click_to_pane_ms"]
            held = figures["held"]
            print("%-6s %10.1f %12.1f %12.1f %11d %12.1f %10.1f .. %8.1f" % (
                label, held["idle_longest_ms"], held["longest_ms"], held["longest_busy_ms"], held["unanswered"],
                statistics.median(times), min(times), max(times)))
    finally:
        held_service.stop()
        run.stop()


if __name__ == "__main__":
    main()
