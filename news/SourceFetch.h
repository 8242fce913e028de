// One source's document: from the cache while it is fresh, else asked for
// conditionally, with the cached copy standing in when the download fails.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/String.h"
#include "news/FeedCache.h"

struct FetchedSource {
    bool ok = false;         // body holds a document
    bool stale = false;      // the download failed or was refused; body is the cached copy of fetchedAt
    bool refused = false;    // a new document came but the check refused it
    bool fromCache = false;  // body came from the cache (fresh, unchanged or stale)
    std::string body;
    std::string charset;     // from the answer's Content-Type, lower case; may be empty
    long long fetchedAt = 0; // seconds since 1970 (UTC) of the document's last good answer
    std::vector<CString> messages;  // for the user, in order (code page 936)
};

// Whether a new document is one the view can read (body, and the charset of
// its Content-Type, lower case); only such a document replaces the cached one.
// The check may take body's bytes (a reader that parses them in place): the
// result's body is then what it left. The cache may still be reading them
// while the check runs: a check calls untilWritable before it writes into
// them or gives them away.
using DocumentCheck =
    std::function<bool(std::string& body, const std::string& charset, const std::function<void()>& untilWritable)>;

// Seconds since 1970 (UTC) now: the clock FetchSource is usually given.
long long CurrentUnixTime();

// The document of url (after keyword expansion). A cached copy younger
// than refreshMinutes is used without a request; otherwise the server is
// asked with the cached copy's validators. A new document (2xx) is stored
// and returned, an unchanged one (304) gives the cached copy a new fetch
// time. When the download fails (cannot open, broken off, stalled,
// cancelled, any other status) the cached copy comes back marked stale and
// without a message; without one, ok is false and the messages are the
// program's usual "CInternetException" and "fail". cache may be null. A
// document the memory cannot hold throws std::bad_alloc.
// With a check, a new document it refuses (an error page served as 200, a
// feed cut short) is neither stored nor makes the copy fresh: the cached
// copy comes back marked stale and refused, or without one ok is false and
// refused set, without messages either way (the check's caller knows what
// was wrong). Copies from the cache are not checked again.
FetchedSource FetchSource(const std::string& url, int refreshMinutes, FeedCache* cache, long long now,
                          const DocumentCheck& check = nullptr);

// The line above a stale copy: "更新失败，以下是 12月13日 08:30 取得的新闻",
// the time in China's (UTC+8, whatever the machine's zone).
CString StaleNotice(long long fetchedAt);
