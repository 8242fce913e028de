"""End-to-end harness: the real program under Xvfb and wine64, against the local news service.

One Harness per test run owns an X display (Xvfb), a fresh Wine prefix with a running
wineserver, the local news service and one recording gate per service (a small forwarding
server whose address the program is given, so that the tests see every request the program
makes and can hold one back). App is one run of the program; the e2e driver (a Win32
helper, tests/e2e/driver) works its window from a second Wine process.

Everything it starts it also stops, on failure too: the program, the wineserver of its own
prefix (never another prefix's), Xvfb, the gates and the service.

Paths come from the environment (CTest sets them), with defaults for a run by hand:
  VANTREL_E2E_EXE        the built Vantrel.exe (its directory also holds SkinPPWTL.dll, img.html)
  VANTREL_E2E_DRIVER     the built e2e-driver.exe
  VANTREL_E2E_BUILD_DIR  the Windows build directory: work files go to e2e/, screenshots to e2e-shots/
  VANTREL_E2E_DISPLAY    use this X display instead of starting Xvfb ("inherit": the current $DISPLAY)
"""

import ctypes
import fcntl
import glob
import http.client
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))


def resource_id(name):
    """The value of a #define in res/resource.h, where the program takes its ids from."""
    with open(os.path.join(SOURCE_DIR, "res", "resource.h"), encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) >= 3 and words[0] == "#define" and words[1] == name:
                return int(words[2])
    raise KeyError(name + " is not in res/resource.h")


CAPTION = "雁鸣快览 1.0"
PROFILE_KEY = "Software\\应用程序向导生成的本地应用程序\\Vantrel"
# Profile value name of each service of the local news service.
SERVICE_VALUES = {
    "news": "News", "websearch": "WebSearch", "hotsearch": "HotSearch", "sina": "Sina",
    "tencent": "Tencent", "phoenix": "Phoenix", "netease": "NetEase", "feedback": "Feedback",
}
# The program is installed in a directory with Chinese characters in its name; the GBK form
# of the last one ends in the byte 0x5C, a backslash.
INSTALL_DIR = "C:\\雁鸣快览誠"
WAIT_MS = 60000


class HarnessError(Exception):
    pass


class DriverError(HarnessError):
    pass


def _wineserver():
    for candidate in (os.environ.get("WINESERVER"), "/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver",
                      shutil.which("wineserver")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    raise HarnessError("no wineserver found (package wine64)")


_PRCTL = ctypes.CDLL(None, use_errno=True).prctl


def _die_with_parent():
    """Run in the child before exec: it gets SIGTERM when the harness dies, even by SIGKILL."""
    _PRCTL(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def _default_exe(build_dir):
    # Not a recursive search: the build directory holds the Wine prefix, whose drive z: is /.
    for folder in ("bin", "app"):
        candidate = os.path.join(build_dir, folder, "Vantrel.exe")
        if os.path.isfile(candidate):
            return candidate
    return os.path.join(build_dir, "bin", "Vantrel.exe")


class Gate:
    """A loopback server that forwards every request to one service and records it.

    hold(predicate) makes requests whose path matches wait until release()."""

    def __init__(self, name, upstream, journal):
        self.name = name
        self.upstream = urllib.parse.urlsplit(upstream)
        self._journal = journal
        self._lock = threading.Lock()
        self._hold = None
        self._break = None
        self._open = threading.Event()
        self._open.set()
        self._arrived = threading.Condition(self._lock)
        gate = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def do_GET(self):
                gate._forward(self, "GET")

            def do_HEAD(self):
                gate._forward(self, "HEAD")

            def do_POST(self):
                gate._forward(self, "POST")

            def log_message(self, *args):
                pass

        self._server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        self.url = "http://127.0.0.1:%d" % self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def _forward(self, handler, method):
        target = handler.path
        with self._lock:
            self._journal.append((self.name, method, target))
            held = self._hold is not None and self._hold(target)
            self._arrived.notify_all()
        if held:
            self._open.wait()
        with self._lock:
            broken = self._break is not None and self._break(target)
        if broken:
            # A body that breaks off: fewer bytes than announced, then the end.
            handler.send_response(200)
            handler.send_header("Content-Length", "1000")
            handler.send_header("Connection", "close")
            handler.end_headers()
            handler.wfile.write(b"<html>half")
            handler.close_connection = True
            return
        body = None
        if method == "POST":
            body = handler.rfile.read(int(handler.headers.get("Content-Length", "0") or 0))
        headers = {k: v for k, v in handler.headers.items()
                   if k.lower() not in ("connection", "keep-alive", "proxy-connection", "host")}
        headers["Host"] = self.upstream.netloc
        try:
            connection = http.client.HTTPConnection(self.upstream.hostname, self.upstream.port, timeout=60)
            connection.request(method, target, body=body, headers=headers)
            answer = connection.getresponse()
            data = answer.read()
            connection.close()
        except OSError:
            handler.close_connection = True
            return  # the program sees the connection drop
        handler.send_response(answer.status, answer.reason)
        for key, value in answer.getheaders():
            if key.lower() not in ("connection", "keep-alive", "transfer-encoding", "content-length", "server", "date"):
                handler.send_header(key, value)
        handler.send_header("Content-Length", str(len(data)))
        handler.send_header("Connection", "close")
        handler.end_headers()
        if method != "HEAD":
            try:
                handler.wfile.write(data)
            except OSError:
                pass  # a held answer whose program has ended meanwhile

    def hold(self, predicate):
        with self._lock:
            self._hold = predicate
            self._open.clear()

    def break_off(self, predicate):
        """Answers the requests whose path matches with a body that breaks off."""
        with self._lock:
            self._break = predicate

    def release(self):
        with self._lock:
            self._hold = None
        self._open.set()

    def wait_for(self, predicate, timeout):
        """Waits until a request whose path matches has arrived; returns its path or None."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for name, _method, target in self._journal:
                    if name == self.name and predicate(target):
                        return target
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._arrived.wait(left)

    def close(self):
        self.break_off(None)
        self.release()
        self._server.shutdown()
        self._server.server_close()


class Service:
    """One instance of the local news service, a child of the harness that ends with it.
    EXTRA_ARGS go to newsservice.py after the harness's own (--hold SECONDS:TEXT, say)."""

    def __init__(self, workdir, extra_args=()):
        self.dir = workdir
        self.extra_args = list(extra_args)
        self.urls = {}
        self._process = None

    def start(self):
        os.makedirs(self.dir, exist_ok=True)
        out_path = os.path.join(self.dir, "out.txt")
        with open(out_path, "wb") as out, open(os.path.join(self.dir, "err.txt"), "wb") as err:
            self._process = subprocess.Popen(
                [sys.executable, os.path.join(SOURCE_DIR, "tools", "newsservice", "newsservice.py"),
                 "--log", os.path.join(self.dir, "requests.log"), *self.extra_args],
                stdin=subprocess.DEVNULL, stdout=out, stderr=err, preexec_fn=_die_with_parent)
        for _ in range(600):
            with open(out_path, encoding="utf-8") as lines:
                text = lines.read()
            if "READY" in text.splitlines():
                break
            if self._process.poll() is not None:
                break
            time.sleep(0.05)
        else:
            text = ""
        for line in text.splitlines():
            name, _, url = line.strip().partition("=")
            if url:
                self.urls[name] = url
        missing = set(SERVICE_VALUES) - set(self.urls)
        if missing:
            raise HarnessError("the local news service did not start (see %s)" % os.path.join(self.dir, "err.txt"))

    def stop(self):
        if self._process and self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()


class App:
    """One run of the program under wine."""

    def __init__(self, process):
        self.process = process

    def alive(self):
        return self.process.poll() is None

    def kill(self):
        if self.alive():
            self.process.kill()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                pass

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None


# Where Wine 8 reads the screen's DPI: the user's value, and the machine's of the current
# hardware profile (what a fresh prefix writes at 96).
DPI_VALUES = ["HKCU\\Control Panel\\Desktop",
              "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"]


class Harness:
    def __init__(self, screen="1280x1024"):
        """SCREEN: the Xvfb screen's size, WIDTHxHEIGHT."""
        env = os.environ
        self.screen = screen
        self.build_dir = os.path.abspath(env.get("VANTREL_E2E_BUILD_DIR") or os.path.join(SOURCE_DIR, "build-win64"))
        self.exe = os.path.abspath(env.get("VANTREL_E2E_EXE") or _default_exe(self.build_dir))
        self.driver_exe = os.path.abspath(env.get("VANTREL_E2E_DRIVER")
                                          or os.path.join(self.build_dir, "tests", "e2e", "e2e-driver.exe"))
        self.work = os.path.join(self.build_dir, "e2e")
        self.shots = os.path.join(self.build_dir, "e2e-shots")
        self.prefix = os.path.join(self.work, "prefix")
        self.display = None
        self.journal = []  # (service, method, path and query), in arrival order, over all gates
        self.gates = {}
        self.service = None
        self._xvfb = None
        self._server_started = False
        self._wineserver_process = None
        self._lock = None
        self._apps = []
        self.windir = None
        # The folder the program writes its page files into, as it names it: the system's
        # folder unless a scenario has taken the right to write there away.
        self.output_folder = None
        self._locked_folders = []

    # -- set-up and clean-up ----------------------------------------------------------------

    def start(self):
        for path, what in ((self.exe, "Vantrel.exe"), (self.driver_exe, "e2e-driver.exe")):
            if not os.path.isfile(path):
                raise HarnessError("%s not found at %s (build the Windows tree first)" % (what, path))
        if shutil.which("wine") is None:
            raise HarnessError("wine is not installed (run scripts/setup.sh)")
        self.wineserver = _wineserver()
        os.makedirs(self.work, exist_ok=True)
        os.makedirs(self.shots, exist_ok=True)
        self._lock_work_dir()
        self._start_display()
        self._start_prefix()
        self._install()
        # Wine draws the window frames itself: Xvfb has no window manager to draw them.
        self.drive("regset", "Software\\Wine\\X11 Driver", "Managed", "N")
        acp = self.drive("acp")["acp"]
        if acp != 936:
            raise HarnessError("Wine's ANSI code page is %d, not 936: the zh_CN.UTF-8 locale is missing "
                               "(run scripts/setup.sh)" % acp)
        self.windir = self.drive("windir")["windir"]
        self.service = Service(os.path.join(self.work, "service"))
        self.service.start()
        for name, url in self.service.urls.items():
            self.gates[name] = Gate(name, url, self.journal)

    def stop(self):
        for app in self._apps:
            app.kill()
        self.unlock_folders()
        if self._server_started:
            subprocess.call([self.wineserver, "-k"], env=self.env(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                self._wineserver_process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self._wineserver_process.kill()
            self._kill_prefix_processes()
            self._server_started = False
        for gate in self.gates.values():
            gate.close()
        self.gates = {}
        if self.service:
            self.service.stop()
        if self._xvfb and self._xvfb.poll() is None:
            self._xvfb.terminate()
            try:
                self._xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._xvfb.kill()
        if self._lock:
            self._lock.close()
            self._lock = None

    def _lock_work_dir(self):
        """One harness at a time per build directory: the prefix and the logs are shared."""
        self._lock = open(os.path.join(self.work, "lock"), "w")
        try:
            fcntl.flock(self._lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            sys.stderr.write("e2e: waiting for another end-to-end run in %s\n" % self.work)
            fcntl.flock(self._lock, fcntl.LOCK_EX)

    def _start_display(self):
        wanted = os.environ.get("VANTREL_E2E_DISPLAY")
        if wanted:
            self.display = os.environ.get("DISPLAY") if wanted == "inherit" else wanted
            if not self.display:
                raise HarnessError("VANTREL_E2E_DISPLAY=inherit but DISPLAY is not set")
            return
        if shutil.which("Xvfb") is None:
            raise HarnessError("Xvfb is not installed (package xvfb)")
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.work, "xvfb.log"), "wb")
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen + "x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True,
            preexec_fn=_die_with_parent)
        log.close()
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number.isdigit():
            raise HarnessError("Xvfb did not start (see %s)" % os.path.join(self.work, "xvfb.log"))
        self.display = ":" + number

    def env(self):
        env = dict(os.environ)
        env.update({
            "WINEPREFIX": self.prefix,
            "WINEARCH": "win64",
            "WINESERVER": self.wineserver,
            "LC_ALL": "zh_CN.UTF-8",
            "LANG": "zh_CN.UTF-8",
            # No Mono or Gecko installer dialogs, no menu entries.
            "WINEDLLOVERRIDES": "mscoree=;mshtml=;winemenubuilder.exe=d",
            "WINEDEBUG": "-all",
            "DISPLAY": self.display or "",
        })
        return env

    def _start_prefix(self):
        # What an earlier, killed run of this prefix left behind goes first.
        if os.path.isdir(self.prefix):
            subprocess.call([self.wineserver, "-k"], env=self.env(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self._kill_prefix_processes()
            # A killed run may have left a folder locked.
            subprocess.call(["chattr", "-R", "-i", self.prefix], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.rmtree(self.prefix)
        os.makedirs(self.prefix)
        with open(os.path.join(self.work, "wineboot.log"), "wb") as log:
            # In the foreground as our child, so that it (and every Wine process with it) ends
            # when the harness ends, however it ends.
            self._wineserver_process = subprocess.Popen(
                [self.wineserver, "-f", "-p"], env=self.env(), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                preexec_fn=_die_with_parent)
            self._server_started = True
            self._wait_for_server_socket()
            rc = subprocess.call(["wine", "wineboot", "--init"], env=self.env(), stdin=subprocess.DEVNULL,
                                 stdout=log, stderr=log, timeout=600)
        if rc != 0:
            raise HarnessError("wineboot failed (see %s)" % os.path.join(self.work, "wineboot.log"))
        subprocess.check_call([os.path.join(SOURCE_DIR, "tools", "wine-prefix-fonts.sh"), self.prefix])

    def set_dpi(self, dpi):
        """The screen's DPI for the programs started from here on (Wine reads it as a process
        starts)."""
        for key in DPI_VALUES:
            with open(os.path.join(self.work, "reg.log"), "ab") as log:
                subprocess.check_call(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                                       str(dpi), "/f"], env=self.env(), stdin=subprocess.DEVNULL, stdout=log,
                                      stderr=log, timeout=120)

    def _kill_prefix_processes(self):
        """Ends the processes that run in this harness's own prefix (and no others)."""
        wanted = b"WINEPREFIX=" + os.fsencode(self.prefix)
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(os.path.join("/proc", entry, "environ"), "rb") as environ:
                    if wanted not in environ.read().split(b"\0"):
                        continue
                os.kill(int(entry), signal.SIGKILL)
            except (OSError, ValueError):
                pass

    def _wait_for_server_socket(self):
        """Until the prefix's wineserver listens, so that no Wine process starts a second one."""
        info = os.stat(self.prefix)
        server = "server-%x-%x" % (info.st_dev, info.st_ino)
        # Upstream Wine keeps it in /tmp/.wine-UID, Debian's in a directory /tmp/wine-XXXXXX.
        patterns = [os.path.join("/tmp", ".wine-%d" % os.getuid(), server, "socket"),
                    os.path.join("/tmp", "wine-*", server, "socket")]
        for _ in range(600):
            if any(glob.glob(pattern) for pattern in patterns):
                return
            if self._wineserver_process.poll() is not None:
                break
            time.sleep(0.05)
        raise HarnessError("the wineserver did not start (see %s)" % os.path.join(self.work, "wineboot.log"))

    def _install(self):
        """Copies the program with its DLLs and start page into INSTALL_DIR."""
        target = self.unix_path(INSTALL_DIR)
        os.makedirs(target, exist_ok=True)
        source = os.path.dirname(self.exe)
        shutil.copy2(self.exe, os.path.join(target, "Vantrel.exe"))
        for pattern in ("*.dll", "*.html", "*.ssk"):
            for path in glob.glob(os.path.join(source, pattern)):
                shutil.copy2(path, target)
        if not os.path.isfile(os.path.join(target, "img.html")):
            raise HarnessError("no img.html beside %s" % self.exe)

    # -- paths -----------------------------------------------------------------------------

    def unix_path(self, windows_path):
        """The file of a C: path of the prefix."""
        drive, _, rest = windows_path.partition(":\\")
        if drive.upper() != "C":
            raise ValueError(windows_path)
        return os.path.join(self.prefix, "drive_c", *[part for part in rest.split("\\") if part])

    def system_folder(self):
        """The system's folder for the page files, as the program names it."""
        return self.windir + "\\system32\\"

    def output_dir(self):
        """The program's output directory, as it names it."""
        return self.output_folder or self.system_folder()

    def output_file(self, name):
        return os.path.join(self.unix_path(self.output_dir()), name)

    def lock_folder(self, windows_path):
        """Makes a folder of the prefix one that nobody, root included, can create files in
        (the immutable attribute), as a standard user meets the system's folder; stop() and
        the next start undo it."""
        folder = self.unix_path(windows_path)
        done = subprocess.run(["chattr", "+i", folder], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=60)
        if done.returncode == 0:
            self._locked_folders.append(folder)
        probe = os.path.join(folder, "harness-probe.tmp")
        try:
            with open(probe, "wb"):
                pass
        except PermissionError:
            return
        os.remove(probe)
        raise HarnessError("cannot make %s unwritable here (chattr +i: %s); the file system needs the "
                           "immutable attribute and the harness the right to set it (root)"
                           % (folder, done.stdout.decode("utf-8", "replace").strip() or "no effect"))

    def unlock_folders(self):
        for folder in self._locked_folders:
            subprocess.call(["chattr", "-i", folder], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        self._locked_folders = []

    def remove_output(self, name):
        path = self._output_match(name)
        if path is not None:
            os.remove(path)

    def _output_match(self, name):
        """The generated file NAME, found without regard to case as Windows finds it."""
        folder = os.path.dirname(self.output_file(name))
        for entry in os.listdir(folder):
            if entry.lower() == name.lower():
                return os.path.join(folder, entry)
        return None

    def read_output(self, name):
        """The bytes of a generated file, or None when it does not exist."""
        path = self._output_match(name)
        if path is None:
            return None
        with open(path, "rb") as f:
            return f.read()

    # -- the program -----------------------------------------------------------------------

    def configure_services(self, urls, program="Vantrel", more=()):
        """Writes the service addresses into the profile section "Services" of PROGRAM (the
        profile is named after the executable), in one driver run with the commands MORE."""
        section = PROFILE_KEY[:-len("Vantrel")] + program + "\\Services"
        self.drive_many([["regset", section, value, urls[name]] for name, value in SERVICE_VALUES.items()]
                        + list(more))

    def gate_urls(self):
        return {name: gate.url for name, gate in self.gates.items()}

    def start_app(self, label, exe=INSTALL_DIR + "\\Vantrel.exe"):
        """Starts the program EXE (a C: path; by default the installed Vantrel.exe)."""
        log_path = os.path.join(self.work, "app-%s.log" % label)
        with open(log_path, "wb") as log:
            process = subprocess.Popen(["wine", exe], env=self.env(), cwd=self.work,
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=log, preexec_fn=_die_with_parent)
        app = App(process)
        self._apps.append(app)
        return app

    def drive_many(self, commands, timeout=300):
        """Runs driver commands in one Wine process; returns one result dict per command."""
        args = []
        for command in commands:
            if args:
                args.append(";")
            args.extend(str(part) for part in command)
        log_path = os.path.join(self.work, "driver.log")
        # Wine's own errors go to the log, so that a run Wine cuts short says why.
        env = dict(self.env(), WINEDEBUG="-all,err+all")
        attempts = 3
        for attempt in range(1, attempts + 1):
            with tempfile.TemporaryFile() as out, open(log_path, "ab") as log:
                start = log.tell()
                # A file, not a pipe: no Wine process that inherits it can keep us waiting.
                rc = subprocess.call(["wine", self.driver_exe] + args, env=env, cwd=self.work,
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=log, timeout=timeout)
                out.seek(0)
                lines = [line for line in out.read().decode("utf-8").splitlines() if line.strip()]
            # The driver reports every failure of its own on stdout before it
            # exits with 1, so a silent 1 is Wine not running it: no command
            # ran, and running them again is safe.
            if rc != 1 or lines or attempt == attempts:
                break
            with open(log_path, "rb") as log:
                log.seek(start)
                said = log.read().decode("utf-8", "replace").strip()
            sys.stderr.write("\n  e2e-driver did not run (Wine exited with 1%s); once more\n" % (
                ": " + said[-500:] if said else ", saying nothing"))
            time.sleep(0.5)  # whatever kept Wine from starting it may last a moment
        results = [json.loads(line) for line in lines]
        for result in results:
            if "error" in result:
                raise DriverError("%s: %s" % (result.get("command"), result["error"]))
        if rc != 0 or len(results) != len(commands):
            raise DriverError("e2e-driver exited with %d after %d of %d commands" % (rc, len(results), len(commands)))
        return results

    def drive(self, *command):
        return self.drive_many([command])[0]

    def requests_since(self, mark):
        """The requests the program made after journal position MARK, as (service, method, target)."""
        return self.journal[mark:]

    def screenshot(self, name):
        """The main window (with its message boxes, if they lie on it) as e2e-shots/NAME.png."""
        return self.grab(name, self.drive("window")["rect"])

    def pixels(self, rect):
        """The raw pixels (PPM bytes) of a screen rectangle (left, top, right, bottom)."""
        done = self._import(rect, "ppm:-", subprocess.PIPE)
        if done.returncode != 0 or not done.stdout:
            raise HarnessError("grabbing the screen failed (is ImageMagick installed?)")
        return done.stdout

    def _import(self, rect, target, stdout=subprocess.DEVNULL):
        """ImageMagick's import of a screen rectangle (left, top, right, bottom) into TARGET."""
        crop = "%dx%d+%d+%d" % (rect[2] - rect[0], rect[3] - rect[1], rect[0], rect[1])
        return subprocess.run(["import", "-window", "root", "-crop", crop, "+repage", target],
                              env=dict(os.environ, DISPLAY=self.display), stdin=subprocess.DEVNULL,
                              stdout=stdout, stderr=subprocess.DEVNULL, timeout=60)

    def output_names(self):
        """The names of the files in the program's output directory."""
        return os.listdir(os.path.dirname(self.output_file("x")))

    def grab(self, name, rect, margin=0):
        """The screen rectangle (left, top, right, bottom), grown by MARGIN, as e2e-shots/NAME.png."""
        path = os.path.join(self.shots, name + ".png")
        grown = (max(rect[0] - margin, 0), max(rect[1] - margin, 0), rect[2] + margin, rect[3] + margin)
        if os.path.exists(path):
            os.remove(path)  # an earlier run's picture is no proof of this one
        rc = self._import(grown, path).returncode
        if rc != 0 or not os.path.isfile(path):
            raise HarnessError("screenshot %s failed (is ImageMagick installed?)" % path)
        return path


def start_run(**options):
    """A started Harness(**OPTIONS) for one test module. Its clean-up also runs on SIGTERM
    (CTest's timeout), and everything already started is stopped when the start fails."""
    run = Harness(**options)

    def handler(signum, frame):
        run.stop()
        raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, handler)
    try:
        run.start()
    except BaseException:
        run.stop()
        raise
    return run


def module_run(module_name, **options):
    """setUpModule and tearDownModule for the test module MODULE_NAME: one started Harness for
    all its tests, as the module's RUN and as Scenario.RUN, stopped at the module's end.

        RUN = None
        setUpModule, tearDownModule = harness.module_run(__name__)
    """

    def set_up():
        sys.modules[module_name].RUN = Scenario.RUN = start_run(**options)

    def tear_down():
        run = getattr(sys.modules[module_name], "RUN", None)
        if run:
            run.stop()

    return set_up, tear_down


WAIT = 60000  # ms; a bound for what must happen, never a speed requirement


class Scenario(unittest.TestCase):
    """Helpers shared by the scenarios of a module; the module sets RUN to the run it started.
    Each test starts its own run of the program."""

    RUN = None

    def recorded_lines(self, windows_path, count):
        """The lines the driver's record command wrote to WINDOWS_PATH, once there are COUNT
        of them (or whatever there is after a minute)."""
        path = self.RUN.unix_path(windows_path)
        lines = []
        for _ in range(300):
            if os.path.isfile(path):
                with open(path, encoding="utf-8") as f:
                    lines = f.read().splitlines()
                if len(lines) >= count:
                    break
            time.sleep(0.2)
        return lines

    def wait_items(self, expected, control=1037):
        """The list's items once they equal EXPECTED, or whatever they are at the deadline."""
        for _ in range(100):
            items = self.RUN.drive("items", control)["items"]
            if items == expected:
                break
            self.RUN.drive("sync")
        return items

    def launch(self, label, *exe, services=None):
        """Starts the program (by default the installed Vantrel.exe) and waits for its window."""
        self.RUN.configure_services(services or self.RUN.gate_urls())
        app = self.RUN.start_app(label, *exe)
        self.addCleanup(app.kill)
        self.RUN.drive("wait-window", WAIT)
        return app

    def text(self, control):
        return self.RUN.drive("text", control)["text"]

    def wait_text(self, control, expected, bound=WAIT):
        result = self.RUN.drive("wait-text", control, bound, expected)
        self.assertEqual(result["text"], expected, "control %d showed %r" % (control, result["seen"]))
        return result["seen"]

    def address(self, name):
        return self.RUN.output_dir() + name

    def boxes(self):
        return [box["texts"] for box in self.RUN.drive("boxes")["boxes"]]

    def wait_until_started(self):
        """Both panes navigated: the start-up worker shows no more boxes and makes no requests."""
        self.wait_text(1040, self.address("SearchTopNewshtml.html"))
        self.wait_text(1074, self.address("HotKey.html"))

    def end_with_key(self, app, key, control=None):
        self.RUN.drive(*(["key", key] + ([control] if control is not None else [])))
        self.assertIsNotNone(app.wait_exit(WAIT / 1000), "the program did not end after %s" % key)
