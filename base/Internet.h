// One download over the platform's internet library: WinINet on Windows,
// libcurl natively, with the same observable behaviour (system proxy
// settings, the application name as agent, redirects followed, the body of
// any status read like a page).
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "base/String.h"

enum class DownloadResult {
    Complete,      // the whole body arrived
    OpenFailed,    // no session, or the address could not be opened
    BodyFailed,    // opened, but the body broke off or stalled
};

// Takes one chunk of the body; false breaks the download off, which then
// ends as BodyFailed. It must not throw: the platform's library calls it.
using ChunkSink = std::function<bool(const char* data, size_t length)>;
// Told the announced length of the body, when the server gives one, before
// the first chunk; only a hint, which a hostile server may get wrong.
using LengthHint = std::function<void(unsigned long long length)>;

// The longest body a download takes; a longer one fails as BodyFailed. No
// service page comes near it, and a server that sends more, or never stops,
// would otherwise take all the memory the program has.
const unsigned long long kMaxBodyBytes = 64ull << 20;

// Downloads url and hands the body to sink in arrival order, up to
// kMaxBodyBytes.
DownloadResult DownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint = nullptr);

// A GET with headers of the caller's own, such as the validators of a
// conditional request (If-None-Match, If-Modified-Since). A header whose
// name or value could end the header line early is left out.
struct HttpRequest {
    CString url;
    std::vector<std::pair<CString, CString>> headers;
};

// What the final answer (after redirects) said about itself. status is 0
// when no answer arrived; a 304 arrives as 304 with an empty body.
struct HttpResponse {
    int status = 0;
    CString etag;
    CString lastModified;
    CString contentType;
    CString charset;  // the charset= of contentType, lower case; empty without one
};

// Downloads request.url like the form above, sending request.headers, and
// fills *response (when given). Any status is Complete once its body has
// arrived: the caller decides what a 404 or a 304 means. WinINet's own cache
// is neither read nor written for it.
DownloadResult DownloadUrl(const HttpRequest& request, const ChunkSink& sink, HttpResponse* response,
                           const LengthHint& hint = nullptr);

// The charset named by a Content-Type value, lower case and unquoted, or empty.
CString ContentTypeCharset(const CString& contentType);

// The platform's own download, which DownloadUrl uses unless a downloader
// has been installed; it stops when the sink says so, and has no limit of
// its own.
DownloadResult PlatformDownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint);
DownloadResult PlatformDownloadUrl(const HttpRequest& request, const ChunkSink& sink, HttpResponse* response,
                                   const LengthHint& hint);

// Replaces the download for the whole process (fuzzers and tests feed page
// bytes this way); an empty downloader restores the platform's. Returns the
// previous one. There is one installed downloader: either setter replaces
// what the other installed. A Downloader sees only the address, and its
// Complete counts as status 200; an HttpDownloader sees the request's
// headers and fills the response (DownloadUrl then takes the charset from
// its contentType when it left charset empty).
using Downloader = std::function<DownloadResult(const CString& url, const ChunkSink& sink)>;
Downloader SetDownloader(Downloader downloader);
using HttpDownloader =
    std::function<DownloadResult(const HttpRequest& request, const ChunkSink& sink, HttpResponse* response)>;
HttpDownloader SetHttpDownloader(HttpDownloader downloader);

// Lets one thread abandon another thread's downloads: the thread that
// downloads binds the cancel (ScopedDownloadCancel); any thread may trigger
// it. A download in progress then fails as soon as the platform breaks its
// blocked call off, and every later download of that thread fails at once.
class DownloadCancel {
public:
    DownloadCancel() = default;
    DownloadCancel(const DownloadCancel&) = delete;
    DownloadCancel& operator=(const DownloadCancel&) = delete;

    void Cancel();
    bool Cancelled() const;

private:
    friend class DownloadAbortHook;
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    // What breaks the running download off; set by its DownloadAbortHook.
    const std::function<void()>* m_abort = nullptr;
};

// Binds cancel to the calling thread's downloads while it lives.
class ScopedDownloadCancel {
public:
    explicit ScopedDownloadCancel(DownloadCancel& cancel);
    ~ScopedDownloadCancel();
    ScopedDownloadCancel(const ScopedDownloadCancel&) = delete;
    ScopedDownloadCancel& operator=(const ScopedDownloadCancel&) = delete;

private:
    DownloadCancel* m_previous;
};

// Held by a platform download while it may block: abort runs once, on the
// cancelling thread (or at once when the cancel came first), and never after
// the hook is gone. Without a bound cancel it does nothing.
class DownloadAbortHook {
public:
    explicit DownloadAbortHook(std::function<void()> abort);
    ~DownloadAbortHook();
    DownloadAbortHook(const DownloadAbortHook&) = delete;
    DownloadAbortHook& operator=(const DownloadAbortHook&) = delete;

    // Whether the download was cancelled (its handles may be closed).
    bool Cancelled() const;

private:
    DownloadCancel* m_cancel;
    std::function<void()> m_abort;
};
