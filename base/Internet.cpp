#include "base/Internet.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& DownloaderMutex() {
    static std::mutex mutex;
    return mutex;
}

// The installed downloader, always as an HttpDownloader; plain is the
// Downloader it was made from, when it was, so that SetDownloader gives
// back exactly what it was given.
struct Installed {
    Downloader plain;
    HttpDownloader http;
};

Installed& TheInstalled() {
    static Installed installed;
    return installed;
}

HttpDownloader FromPlain(Downloader plain) {
    return [plain](const HttpRequest& request, const ChunkSink& sink, HttpResponse* response) {
        const DownloadResult result = plain(request.url, sink);
        if (response) response->status = result == DownloadResult::OpenFailed ? 0 : 200;
        return result;
    };
}

Downloader FromHttp(HttpDownloader http) {
    return [http](const CString& url, const ChunkSink& sink) {
        HttpResponse response;
        return http(HttpRequest{url, {}}, sink, &response);
    };
}

HttpDownloader CurrentDownloader() {
    std::lock_guard<std::mutex> lock(DownloaderMutex());
    return TheInstalled().http;
}

// Counts include the literal's terminating zero: a zero byte ends a header too.
bool HasLineBreak(const CString& text) {
    return text.str().find_first_of("\r\n", 0, 3) != std::string::npos;
}

// Header lines as the caller meant them, and nothing a value could smuggle in.
HttpRequest Sanitized(const HttpRequest& request) {
    HttpRequest clean{request.url, {}};
    for (const auto& header : request.headers) {
        const std::string& name = header.first.str();
        if (name.empty() || name.find_first_of(":\r\n \t", 0, 6) != std::string::npos || HasLineBreak(header.second))
            continue;
        clean.headers.push_back(header);
    }
    return clean;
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
    Installed& installed = TheInstalled();
    Downloader previous = installed.plain ? installed.plain : installed.http ? FromHttp(installed.http) : nullptr;
    installed.http = downloader ? FromPlain(downloader) : nullptr;
    installed.plain = std::move(downloader);
    return previous;
}

HttpDownloader SetHttpDownloader(HttpDownloader downloader) {
    std::lock_guard<std::mutex> lock(DownloaderMutex());
    Installed& installed = TheInstalled();
    HttpDownloader previous = std::move(installed.http);
    installed.http = std::move(downloader);
    installed.plain = nullptr;
    return previous;
}

CString ContentTypeCharset(const CString& contentType) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    std::string text;
    for (char ch : contentType.str()) text += lower(ch);
    // Parameters follow the media type, each after a ';'.
    size_t at = text.find(';');
    while (at != std::string::npos) {
        size_t name = text.find_first_not_of(" \t", at + 1);
        if (name == std::string::npos) break;
        const size_t next = text.find(';', name);
        const std::string parameter = text.substr(name, next == std::string::npos ? std::string::npos : next - name);
        const size_t eq = parameter.find('=');
        if (eq != std::string::npos) {
            std::string key = parameter.substr(0, eq);
            key.erase(key.find_last_not_of(" \t") + 1);
            if (key == "charset") {
                std::string value = parameter.substr(eq + 1);
                value.erase(0, value.find_first_not_of(" \t"));
                value.erase(value.find_last_not_of(" \t") + 1);
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
                return CString(value);
            }
        }
        at = next;
    }
    return CString();
}

namespace {

// The one path of every download: the cancel, the installed downloader or
// the platform's, and the body limit.
template <typename Run>
DownloadResult LimitedDownload(const ChunkSink& sink, const LengthHint& hint, Run&& run) {
    if (t_cancel && t_cancel->Cancelled()) return DownloadResult::OpenFailed;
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
    const DownloadResult result = run(limited, announced);
    return stopped && result == DownloadResult::Complete ? DownloadResult::BodyFailed : result;
}

}  // namespace

DownloadResult DownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint) {
    return LimitedDownload(sink, hint, [&url](const ChunkSink& limited, const LengthHint& announced) {
        const HttpDownloader downloader = CurrentDownloader();
        if (!downloader) return PlatformDownloadUrl(url, limited, announced);
        HttpResponse ignored;
        return downloader(HttpRequest{url, {}}, limited, &ignored);
    });
}

DownloadResult DownloadUrl(const HttpRequest& request, const ChunkSink& sink, HttpResponse* response,
                           const LengthHint& hint) {
    HttpResponse answer;
    const HttpRequest clean = Sanitized(request);
    const DownloadResult result =
        LimitedDownload(sink, hint, [&clean, &answer](const ChunkSink& limited, const LengthHint& announced) {
            const HttpDownloader downloader = CurrentDownloader();
            return downloader ? downloader(clean, limited, &answer)
                              : PlatformDownloadUrl(clean, limited, &answer, announced);
        });
    if (answer.charset.IsEmpty()) answer.charset = ContentTypeCharset(answer.contentType);
    if (response) *response = std::move(answer);
    return result;
}
