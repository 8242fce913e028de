// One download over the platform's internet library: WinINet on Windows,
// libcurl natively, with the same observable behaviour (system proxy
// settings, the application name as agent, redirects followed, the body of
// any status read like a page).
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>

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

// The platform's own download, which DownloadUrl uses unless a downloader
// has been installed; it stops when the sink says so, and has no limit of
// its own.
DownloadResult PlatformDownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint);

// Replaces the download for the whole process (fuzzers and tests feed page
// bytes this way); an empty downloader restores the platform's. Returns the
// previous one.
using Downloader = std::function<DownloadResult(const CString& url, const ChunkSink& sink)>;
Downloader SetDownloader(Downloader downloader);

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
