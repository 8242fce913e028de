#include "base/Internet.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& DownloaderMutex() {
    static std::mutex mutex;
    return mutex;
}

Downloader& Installed() {
    static Downloader downloader;
    return downloader;
}

// The cancel bound to this thread's downloads, if any.
thread_local DownloadCancel* t_cancel = nullptr;

}  // namespace

void DownloadCancel::Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cancelled) return;
    m_cancelled = true;
    if (m_abort) (*m_abort)();
}

bool DownloadCancel::Cancelled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

ScopedDownloadCancel::ScopedDownloadCancel(DownloadCancel& cancel) : m_previous(t_cancel) { t_cancel = &cancel; }

ScopedDownloadCancel::~ScopedDownloadCancel() { t_cancel = m_previous; }

DownloadAbortHook::DownloadAbortHook(std::function<void()> abort) : m_cancel(t_cancel), m_abort(std::move(abort)) {
    if (!m_cancel) return;
    std::lock_guard<std::mutex> lock(m_cancel->m_mutex);
    if (m_cancel->m_cancelled)
        m_abort();
    else
        m_cancel->m_abort = &m_abort;
}

DownloadAbortHook::~DownloadAbortHook() {
    if (!m_cancel) return;
    std::lock_guard<std::mutex> lock(m_cancel->m_mutex);
    if (m_cancel->m_abort == &m_abort) m_cancel->m_abort = nullptr;
}

bool DownloadAbortHook::Cancelled() const { return m_cancel && m_cancel->Cancelled(); }

Downloader SetDownloader(Downloader downloader) {
    std::lock_guard<std::mutex> lock(DownloaderMutex());
    std::swap(Installed(), downloader);
    return downloader;
}

DownloadResult DownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint) {
    if (t_cancel && t_cancel->Cancelled()) return DownloadResult::OpenFailed;
    Downloader downloader;
    {
        std::lock_guard<std::mutex> lock(DownloaderMutex());
        downloader = Installed();
    }
    // A body announced or sent past the limit is broken off; so is one whose
    // sink has stopped, also when an installed downloader goes on.
    unsigned long long received = 0;
    bool stopped = false;
    const ChunkSink limited = [&](const char* data, size_t length) {
        received += length;
        stopped = stopped || received > kMaxBodyBytes || !sink(data, length);
        return !stopped;
    };
    const LengthHint announced = [&](unsigned long long length) {
        if (length > kMaxBodyBytes)
            stopped = true;
        else if (hint)
            hint(length);
    };
    const DownloadResult result =
        downloader ? downloader(url, limited) : PlatformDownloadUrl(url, limited, announced);
    return stopped && result == DownloadResult::Complete ? DownloadResult::BodyFailed : result;
}
