"""Routes of today's sources: news feeds (/feeds/), the forecast (/v1/forecast), the hot
board (/api/board), the switches and records tests read back (/control/), and a sources
file pointing at all of them (/demo/sources.ini). Every service answers them.

Every source route takes two optional parameters besides its own: tag=NAME, which puts
the request into its own bucket for the counts, the canary record and the down switch (so
tests sharing one service do not see each other), and now=EPOCH, the clock its dates count
back from instead of the service's.
"""

import email.utils
import json
import threading
import time

from pages import board, feeds, forecast, sourcesfile
from pages.corpus import CATEGORIES

JSON = "application/json; charset=utf-8"
DOWN_BODY = ("<html><head><title>503 Service Temporarily Unavailable</title></head>\n"
             "<body><h1>503 Service Temporarily Unavailable</h1>\n<p>服务暂时不可用，请稍后再试。</p>\n"
             "</body></html>\n").encode("utf-8")
ERROR_BODY = ("<html><head><title>500 Internal Server Error</title></head>\n"
              "<body><h1>500 Internal Server Error</h1>\n</body></html>\n").encode("utf-8")
NOT_FOUND_BODY = b'{"error":true,"reason":"Not Found"}'
SLOW_SECONDS, STALL_SECONDS, MOST_SECONDS = 5, 60, 600

# feed name -> builder(clock); the per-view ones are routed below
FEEDS = {
    "headline": feeds.headline, "chinanews": feeds.chinanews, "atom": feeds.atom,
    "atom03": feeds.atom_03, "rdf": feeds.rss1, "gb2312": feeds.gb2312, "big5": feeds.big5,
    "bom": feeds.bom, "liar": feeds.liar, "dates": feeds.dates, "relative": feeds.relative,
    "stale": feeds.stale, "empty": feeds.empty, "html": feeds.html_page,
    "truncated": feeds.truncated, "malformed": feeds.malformed, "laughs": feeds.laughs,
}


class Answer:
    """What to send. MODE: "body" (all of it), "slow" (spread over SECONDS), "stall" (headers,
    then silence for SECONDS), "close" (no answer at all)."""

    def __init__(self, status, body=b"", content_type=JSON, headers=(), mode="body", seconds=0):
        self.status, self.body, self.content_type = status, body, content_type
        self.headers, self.mode, self.seconds = list(headers), mode, seconds


class State:
    """What the control routes switch and read back; shared by every service."""

    def __init__(self, clock=None):
        now = int(time.time()) if clock is None else int(clock)
        self.clock = now - now % 60
        self._lock = threading.Lock()
        self._counts = {}   # (path, tag) -> {status text: n}
        self._canary = {}   # tag -> [request targets]
        self._down = {}     # tag, or None for every request -> "503" or "close"
        self._large = (None, None)

    def count(self, path, tag, status):
        with self._lock:
            bucket = self._counts.setdefault((path, tag), {})
            bucket[status] = bucket.get(status, 0) + 1

    def counts(self, path, tag, reset):
        with self._lock:
            found = dict(self._counts.get((path, tag), {}))
            if reset:
                self._counts.pop((path, tag), None)
        return found

    def hit_canary(self, tag, target):
        with self._lock:
            self._canary.setdefault(tag, []).append(target)

    def canary(self, tag, reset):
        with self._lock:
            found = list(self._canary.get(tag, []))
            if reset:
                self._canary.pop(tag, None)
        return found

    def set_down(self, tag, how):
        with self._lock:
            if how is None:
                self._down.pop(tag, None)
            else:
                self._down[tag] = how

    def down(self, tag):
        """How requests of TAG are refused now, or None when they are served."""
        with self._lock:
            return self._down.get(None) or self._down.get(tag)

    def large(self, size, clock):
        """The large feed of SIZE bytes; the last one is kept, benchmarks ask for it again and again."""
        with self._lock:
            key, made = self._large
            if key != (size, clock):
                made = feeds.large(size, clock)
                self._large = ((size, clock), made)
            return made


def handles(path):
    return path.startswith(("/feeds/", "/control/", "/demo/")) or path in ("/v1/forecast", "/api/board")


def _json(value, status=200):
    return Answer(status, json.dumps(value, ensure_ascii=False, sort_keys=True).encode("utf-8"))


def _seconds(query, default):
    text = query.get("seconds", "")
    return min(int(text), MOST_SECONDS) if text.isdigit() else default


def _not_modified(request_headers, tag, stamp):
    match = request_headers.get("If-None-Match")
    if match is not None:
        wanted = [t.strip() for t in match.split(",")]
        return "*" in wanted or tag in wanted or "W/" + tag in wanted
    since = request_headers.get("If-Modified-Since")
    if since:
        try:
            when = email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return stamp <= when
    return False


def _document(body, content_type, clock, request_headers):
    """A feed document with its validators: 304 when the client's copy is this one."""
    tag = feeds.etag(body)
    headers = [("ETag", tag), ("Last-Modified", feeds.http_date(clock)), ("Cache-Control", "no-cache")]
    if _not_modified(request_headers, tag, clock):
        return Answer(304, b"", content_type, headers)
    return Answer(200, body, content_type, headers)


def _feed(name, query, clock, request_headers, host, state):
    rest = name.split("/")
    kind = rest[0]
    if kind == "canary":
        return Answer(200, feeds.CANARY_BODY, "application/xml-dtd")
    if kind == "500":
        return Answer(500, ERROR_BODY, "text/html; charset=utf-8")
    if kind in ("slow", "stall"):
        body, content_type = feeds.headline(clock)
        seconds = _seconds(query, SLOW_SECONDS if kind == "slow" else STALL_SECONDS)
        return Answer(200, body, content_type, mode=kind, seconds=seconds)
    if kind == "category" and len(rest) == 2 and rest[1] in CATEGORIES:
        made = feeds.category(rest[1], clock)
    elif kind == "portal" and len(rest) == 2 and rest[1] in feeds.PORTALS:
        made = feeds.portal(rest[1], clock)
    elif kind == "search" and len(rest) == 1:
        keyword = query.get("q", "").encode("latin-1").decode("utf-8", "replace")
        made = feeds.search(keyword, clock)
    elif kind == "external" and len(rest) == 1:
        made = feeds.external(clock, "http://%s/feeds/canary" % host, query.get("tag", ""))
    elif kind == "large" and len(rest) == 1:
        text = query.get("bytes", "")
        size = min(int(text), feeds.LARGE_MAX) if text.isdigit() else feeds.LARGE_DEFAULT
        made = state.large(size, clock)
    elif kind in FEEDS and len(rest) == 1:
        made = FEEDS[kind](clock)
    else:
        return Answer(404, DOWN_BODY.replace(b"503 Service Temporarily Unavailable", b"404 Not Found"),
                      "text/html; charset=utf-8")
    return _document(made[0], made[1], clock, request_headers)


def _forecast(query, clock):
    name = query.get("fault", "")
    if name == "500":
        return Answer(500, ERROR_BODY, "text/html; charset=utf-8")
    if name == "stall":
        return Answer(200, b"{}", forecast.CONTENT_TYPE, mode="stall", seconds=_seconds(query, STALL_SECONDS))
    made = forecast.fault(name, query, clock) if name else forecast.forecast(query, clock)
    if made is None:
        return Answer(404, NOT_FOUND_BODY)
    return Answer(made[0], made[1], forecast.CONTENT_TYPE)


def _board(query):
    name = query.get("fault", "")
    if name == "500":
        return Answer(500, ERROR_BODY, "text/html; charset=utf-8")
    if name == "stall":
        return Answer(200, b"{}", board.CONTENT_TYPE, mode="stall", seconds=_seconds(query, STALL_SECONDS))
    body = board.fault(name, query) if name else board.answer(query)
    if body is None:
        return Answer(404, NOT_FOUND_BODY)
    return Answer(200, body, board.CONTENT_TYPE)


def _control(name, query, state):
    tag = query.get("tag")
    if name == "down":
        on = query.get("on", "1") == "1"
        how = query.get("how", "503")
        if how not in ("503", "close"):
            return _json({"error": "how is 503 or close"}, 400)
        state.set_down(tag, how if on else None)
        return _json({"down": on, "how": how if on else None, "tag": tag})
    if name == "counts":
        path = query.get("path", "")
        return _json({"path": path, "tag": tag, "counts": state.counts(path, tag, query.get("reset") == "1")})
    if name == "canary":
        requests = state.canary(tag, query.get("reset") == "1")
        return _json({"tag": tag, "hits": len(requests), "requests": requests})
    if name == "clock":
        return _json({"clock": state.clock})
    return _json({"error": "no such control"}, 404)


def answer(path, raw_query, query, request_headers, host, state):
    """The Answer for PATH; QUERY is the parsed query (values as latin-1 text)."""
    tag = query.get("tag")
    if path.startswith("/control/"):
        return _control(path[len("/control/"):], query, state)
    if path == "/demo/sources.ini":
        text = sourcesfile.sources_ini("http://" + host, query.get("tag", ""))
        return Answer(200, text.encode("utf-8"), "text/plain; charset=utf-8")
    if path.startswith("/demo/"):
        return Answer(404, NOT_FOUND_BODY)
    now = query.get("now", "")
    clock = int(now) if now.isdigit() else state.clock
    if path == "/feeds/canary":
        state.hit_canary(tag, path + ("?" + raw_query if raw_query else ""))
    else:
        how = state.down(tag)
        if how:
            made = Answer(503, DOWN_BODY, "text/html; charset=utf-8", [("Retry-After", "120")],
                          mode="close" if how == "close" else "body")
            state.count(path, tag, "close" if how == "close" else "503")
            return made
    if path.startswith("/feeds/"):
        made = _feed(path[len("/feeds/"):], query, clock, request_headers, host, state)
    elif path == "/v1/forecast":
        made = _forecast(query, clock)
    else:
        made = _board(query)
    state.count(path, tag, str(made.status))
    return made
