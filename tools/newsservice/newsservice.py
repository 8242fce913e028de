#!/usr/bin/env python3
"""Local stand-in for the outside services that Vantrel downloads its pages from.

One loopback HTTP/1.1 listener per service (news, websearch, hotsearch, sina, tencent,
phoenix, netease, feedback). Prints NAME=URL for each, then READY, and serves until
SIGTERM or SIGINT. Every service also answers the fault modes under /fault/.
See README.md for the paths, the special keywords and the exact fault bytes.
"""

import argparse
import os
import signal
import socket
import sys
import threading
import traceback
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import routes  # noqa: E402
import sourceroutes  # noqa: E402
from pages import faults  # noqa: E402
from pages.common import GBK  # noqa: E402

REDIRECT_BODY = (b"<html><head><title>302 Found</title></head><body>\n"
                 b"<p>The document has moved <a href=\"/fault/target\">here</a>.</p>\n"
                 b"</body></html>\n")
STALL_ANNOUNCED = 1024
# /fault/etag: one document with validators, cacheable, for conditional requests.
ETAG = '"vantrel-etag-1"'
ETAG_MODIFIED = "Fri, 12 Dec 2008 06:30:00 GMT"
ETAG_BODY = "<p>\u6709\u6548\u8d1f\u8f7d etag</p>\n".encode("utf-8")
POST_LIMIT = 1 << 20


class Log:
    """One line per event, from any thread."""

    def __init__(self, stream):
        self._stream = stream
        self._lock = threading.Lock()

    def write(self, line):
        with self._lock:
            try:
                self._stream.write(line + "\n")
                self._stream.flush()
            except (OSError, ValueError):
                pass


class Fixtures:
    """The large fault bodies are built once, on first use."""

    def __init__(self):
        self._lock = threading.Lock()
        self._made = {}

    def get(self, name, build):
        with self._lock:
            if name not in self._made:
                self._made[name] = build()
            return self._made[name]


class ServiceServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, name, log, stop, fixtures, holds=(), sources=None):
        self.name = name
        self.sources = sources if sources is not None else sourceroutes.State()
        self.holds = holds
        self.log = log
        self.stop = stop
        self.fixtures = fixtures
        super().__init__(address, Handler)

    def handle_error(self, request, client_address):
        # A client that hangs up mid-answer is normal here (cut, stall, big downloads).
        if isinstance(sys.exc_info()[1], (ConnectionError, socket.timeout)):
            return
        self.log.write("%s error: %s" % (self.name, traceback.format_exc().strip().replace("\n", " | ")))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "newsservice/1.0"
    sys_version = ""
    timeout = 30  # idle keep-alive connections are dropped after this

    def version_string(self):
        return self.server_version

    # -- logging -------------------------------------------------------------

    def log_request(self, code="-", size="-"):
        code = getattr(code, "value", code)
        self.server.log.write("%s %s %s %s" % (self.server.name, self.command, self.path, code))

    def log_message(self, fmt, *args):
        message = fmt % args
        if not message.startswith("Request timed out"):
            self.server.log.write("%s note: %s" % (self.server.name, message))

    # -- methods -------------------------------------------------------------

    def do_GET(self):
        self._serve("GET")

    def do_HEAD(self):
        self._serve("HEAD")

    def do_POST(self):
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = 0
        if length > POST_LIMIT:
            self.close_connection = True
        self.rfile.read(max(0, min(length, POST_LIMIT)))
        self._serve("POST")

    # -- answers -------------------------------------------------------------

    def _send(self, status, body, charset=GBK, headers=(), length=None, head_only=False):
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=%s" % charset)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if not head_only and body:
            self.wfile.write(body)

    def _serve(self, method):
        target = self.path
        if target.startswith("http://"):  # absolute form, as sent to a proxy
            target = "/" + target[7:].partition("/")[2]
        path, _, query = target.partition("?")
        head_only = method == "HEAD"
        for seconds, text in self.server.holds:
            if text in target:
                # The service's shutdown ends the wait early.
                self.server.stop.wait(seconds)
                break
        try:
            if path.startswith("/fault/"):
                self._fault(path[len("/fault/"):], query, head_only)
                return
            if method != "POST" and sourceroutes.handles(path):
                host = self.headers.get("Host") or "%s:%d" % self.server.server_address[:2]
                self._source(sourceroutes.answer(path, query, routes.parse_query(query), self.headers, host,
                                                 self.server.sources), head_only)
                return
            answer = routes.page(self.server.name, method, path, query)
        except (ConnectionError, socket.timeout):
            raise
        except Exception:
            self.server.log.write("%s error: %s" % (
                self.server.name, traceback.format_exc().strip().replace("\n", " | ")))
            self._send(500, faults.server_error(), head_only=head_only)
            return
        if answer is None:
            self._send(404, faults.not_found(), head_only=head_only)
            return
        status, body, charset = answer
        self._send(status, body, charset, head_only=head_only)

    def _source(self, answer, head_only):
        """Send a source route's answer the way its mode says."""
        self.close_connection = answer.mode != "body"
        if answer.mode == "close":
            return
        self.send_response(answer.status)
        self.send_header("Content-Type", answer.content_type)
        if answer.status != 304:
            self.send_header("Content-Length", str(len(answer.body)))
        for name, value in answer.headers:
            self.send_header(name, value)
        if not any(name == "Cache-Control" for name, _value in answer.headers):
            self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if head_only or answer.status == 304:
            return
        if answer.mode == "body":
            self.wfile.write(answer.body)
        elif answer.mode == "stall":
            self.wfile.flush()
            self.server.stop.wait(answer.seconds)
        else:  # slow: the body spread over about answer.seconds, 20 writes a second
            writes = max(1, answer.seconds * 20)
            chunk = max(1, -(-len(answer.body) // writes))
            for start in range(0, len(answer.body), chunk):
                self.wfile.write(answer.body[start:start + chunk])
                self.wfile.flush()
                if self.server.stop.wait(0.05):
                    return

    def _fault(self, name, query, head_only):
        # /fault/NAME/anything is NAME too: a service address ending in
        # /fault/NAME then answers every page of that service with it.
        name = name.split("/", 1)[0]
        simple = {
            "404": (404, faults.not_found),
            "500": (500, faults.server_error),
            "target": (200, faults.target),
            "crlf": (200, faults.crlf),
            "longline": (200, faults.longline),
            "nul": (200, faults.nul),
        }
        if name in simple:
            status, build = simple[name]
            self._send(status, build(), head_only=head_only)
        elif name in ("big", "bigheadline", "bigcrlf", "bignul", "bigheadlinecrlf"):
            if name == "bigheadlinecrlf":  # made from the cached LF page, not built again
                headline = self.server.fixtures.get("bigheadline", faults.bigheadline)
                body = self.server.fixtures.get(name, lambda: faults.bigheadlinecrlf(headline))
            else:
                body = self.server.fixtures.get(name, getattr(faults, name))
            self._send(200, body, head_only=head_only)
        elif name == "redirect":
            host = self.headers.get("Host") or "%s:%d" % self.server.server_address[:2]
            self._send(302, REDIRECT_BODY, headers=[("Location", "http://%s/fault/target" % host)],
                       head_only=head_only)
        elif name == "etag":
            # 304 when the request names the tag (or, without a tag, the date).
            tag = self.headers.get("If-None-Match")
            since = self.headers.get("If-Modified-Since")
            fresh = tag == ETAG if tag is not None else since == ETAG_MODIFIED
            self.send_response(304 if fresh else 200)
            self.send_header("ETag", ETAG)
            self.send_header("Last-Modified", ETAG_MODIFIED)
            self.send_header("Cache-Control", "max-age=3600")
            if not fresh:
                self.send_header("Content-Type", "text/html; charset=UTF-8")
                self.send_header("Content-Length", str(len(ETAG_BODY)))
            self.end_headers()
            if not fresh and not head_only:
                self.wfile.write(ETAG_BODY)
        elif name == "cut":
            announced, sent = faults.cut()
            self._send(200, sent, length=announced, head_only=head_only)
            self.close_connection = True
        elif name == "trickle":
            body = faults.small_headline()
            self._send(200, b"", length=len(body), head_only=True)
            if head_only:
                return
            for start in range(0, len(body), faults.TRICKLE_CHUNK):
                self.wfile.write(body[start:start + faults.TRICKLE_CHUNK])
                if self.server.stop.wait(faults.TRICKLE_PAUSE):
                    self.close_connection = True
                    return
        elif name == "endless":
            # A body that never ends (up to ENDLESS_MAX, or the ?stop=M bytes
            # asked for): no length, or the one ?length=N announces, and the
            # connection's close as its end.
            fields = routes.parse_query(query)
            length = fields.get("length", "")
            stop = fields.get("stop", "")
            total = min(int(stop), faults.ENDLESS_MAX) if stop.isdigit() else faults.ENDLESS_MAX
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=%s" % GBK)
            if length.isdigit():
                self.send_header("Content-Length", length)
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            if head_only:
                return
            block = faults.endless_block()
            sent = 0
            while sent < total and not self.server.stop.is_set():
                part = block[:total - sent]
                self.wfile.write(part)
                sent += len(part)
        elif name in ("stall", "stallhead", "stallbody"):
            seconds = routes.parse_query(query).get("seconds", "")
            seconds = int(seconds) if seconds.isdigit() else faults.STALL_SECONDS
            self.close_connection = True
            if name != "stallhead":
                # stallbody sends the first half of the announced body.
                body = b"x" * (STALL_ANNOUNCED // 2) if name == "stallbody" else b""
                self._send(200, body, length=STALL_ANNOUNCED, head_only=head_only)
            self.wfile.flush()
            if not head_only or name == "stallhead":
                self.server.stop.wait(min(seconds, faults.STALL_MAX_SECONDS))
        else:
            self._send(404, faults.not_found(), head_only=head_only)


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Local news service for Vantrel's tests and demo.")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=0,
                        help="first port; the services use PORT, PORT+1, ... in the order %s; "
                             "0 (default) picks free ports" % ", ".join(routes.SERVICES))
    parser.add_argument("--log", help="append the request log to this file instead of stderr")
    parser.add_argument("--now", type=int, metavar="EPOCH",
                        help="the clock the feeds' and the forecast's dates count from, in seconds since "
                             "1970 (default: the service's start)")
    parser.add_argument("--hold", action="append", default=[], metavar="SECONDS:TEXT",
                        help="answer every request whose path and query contain TEXT only after SECONDS "
                             "(repeatable; the first match counts)")
    args = parser.parse_args(argv)
    holds = []
    for hold in args.hold:
        seconds, colon, text = hold.partition(":")
        try:
            value = float(seconds)
        except ValueError:
            value = -1
        if not colon or not text or not 0 <= value <= 600:
            parser.error("--hold takes SECONDS:TEXT with SECONDS from 0 to 600, not %r" % hold)
        holds.append((value, text))
    args.holds = holds
    if args.port < 0 or args.port > 65535 - (len(routes.SERVICES) - 1):
        parser.error("--port must be 0 or a port from 1 to %d" % (65535 - len(routes.SERVICES) + 1))
    return args


def main(argv=None):
    args = parse_args(argv)
    if args.log:
        try:
            stream = open(args.log, "a", encoding="utf-8")
        except OSError as err:
            print("newsservice: cannot open log file %s: %s" % (args.log, err), file=sys.stderr)
            return 2
    else:
        stream = sys.stderr
    log = Log(stream)
    stop = threading.Event()
    fixtures = Fixtures()
    sources = sourceroutes.State(args.now)

    servers = []
    for i, name in enumerate(routes.SERVICES):
        port = 0 if args.port == 0 else args.port + i
        try:
            servers.append(ServiceServer((args.host, port), name, log, stop, fixtures, args.holds, sources))
        except OSError as err:
            print("newsservice: cannot listen on %s:%d for %s: %s" % (args.host, port, name, err),
                  file=sys.stderr)
            for server in servers:
                server.server_close()
            return 1

    def request_stop(_signum, _frame):
        stop.set()

    signal.signal(signal.SIGTERM, request_stop)
    signal.signal(signal.SIGINT, request_stop)

    for server in servers:
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2},
                         name="serve-" + server.name, daemon=True).start()
    try:
        for server in servers:
            print("%s=http://%s:%d" % (server.name, args.host, server.server_address[1]))
        print("READY")
        sys.stdout.flush()
    except BrokenPipeError:
        pass

    while not stop.wait(0.5):
        pass
    # shut the listeners down side by side; one after the other costs a poll interval each
    closers = [threading.Thread(target=server.shutdown) for server in servers]
    for closer in closers:
        closer.start()
    for closer in closers:
        closer.join()
    for server in servers:
        server.server_close()
    if stream is not sys.stderr:
        stream.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
