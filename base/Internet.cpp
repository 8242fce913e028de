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

}  // namespace

Downloader SetDownloader(Downloader downloader) {
    std::lock_guard<std::mutex> lock(DownloaderMutex());
    std::swap(Installed(), downloader);
    return downloader;
}

DownloadResult DownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint) {
    Downloader downloader;
    {
        std::lock_guard<std::mutex> lock(DownloaderMutex());
        downloader = Installed();
    }
    return downloader ? downloader(url, sink) : PlatformDownloadUrl(url, sink, hint);
}
