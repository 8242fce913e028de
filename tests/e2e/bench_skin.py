"""Benchmark, not a test: what the Noire skin costs.

- Start-up: from starting Vantrel.exe to its main window shown and answering, with and without
  Noire.ssk beside it, runs alternating; medians.
- GDI objects of the process once started and after each of ROUNDS rounds of 100 commands
  (category buttons, the headline button, the settings dialog opened and cancelled), counted
  inside the process by gdi-count.exe.

    python3 tests/e2e/bench_skin.py [RUNS [ROUNDS]]   (after building the targets Vantrel,
                                      vantrel_e2e_driver, vantrel_gdi_count, vantrel_gdi_probe)
"""

import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402

WAIT = harness.WAIT
CATEGORY_BUTTONS = list(range(1060, 1073))
HEADLINE, SETTINGS_BUTTON = 1045, 1059


def gdi_objects(run, pid):
    tool = os.path.join(run.build_dir, "tests", "e2e", "gdi-count.exe")
    out = subprocess.check_output(["wine", tool, str(pid)], env=run.env(), cwd=run.work,
                                  stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return int(out.split()[-1])


def with_skin(run, on):
    skin = os.path.join(run.unix_path(harness.INSTALL_DIR), "Noire.ssk")
    aside = skin + ".aside"
    if on and os.path.exists(aside):
        os.rename(aside, skin)
    if not on and os.path.exists(skin):
        os.rename(skin, aside)


def start(run, label):
    run.configure_services(run.gate_urls())
    began = time.monotonic()
    app = run.start_app(label)
    pid = run.drive("wait-window", WAIT)["pid"]
    run.drive("sync")
    return app, pid, time.monotonic() - began


def settle(run):
    """Both panes navigated: the start-up worker is done."""
    for control, name in ((1040, "SearchTopNewshtml.html"), (1074, "HotKey.html")):
        run.drive("wait-text", control, WAIT, run.output_dir() + name)


def end(run, app):
    run.drive("key", "esc")
    app.wait_exit(WAIT / 1000)


def commands():
    """100 commands, as driver command lists."""
    out = []
    while len(out) < 100:
        for button in CATEGORY_BUTTONS + [HEADLINE]:
            out.append([["click", button]])
        out.append([["click", SETTINGS_BUTTON], ["dialog", "设置", WAIT], ["click", 2], ["dialog-gone", WAIT]])
    return out[:100]


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    run = harness.start_run()
    try:
        times = {True: [], False: []}
        for _ in range(runs):
            for on in (True, False):
                with_skin(run, on)
                app, _, seconds = start(run, "bench")
                times[on].append(seconds)
                settle(run)
                end(run, app)
        for on in (True, False):
            print("start-up %-8s median %.3f s  (runs: %s)" % ("Noire" if on else "plain", statistics.median(times[on]),
                                                                 ", ".join("%.3f" % t for t in times[on])))
        print("skin adds %.1f %%" % (100.0 * (statistics.median(times[True]) / statistics.median(times[False]) - 1)))

        for on in (True, False):
            with_skin(run, on)
            app, pid, _ = start(run, "gdi")
            settle(run)
            counts = [gdi_objects(run, pid)]
            for _ in range(rounds):
                for command in commands():
                    run.drive_many(command)
                run.drive("sync")
                counts.append(gdi_objects(run, pid))
            print("GDI objects %-6s started %d, after each 100 commands %s"
                  % ("Noire" if on else "plain", counts[0], " ".join(str(c) for c in counts[1:])))
            end(run, app)
    finally:
        with_skin(run, True)
        run.stop()


if __name__ == "__main__":
    main()
