// One download over the platform's internet library: WinINet on Windows,
// libcurl natively, with the same observable behaviour (system proxy
// settings, the application name as agent, redirects followed, the body of
// any status read like a page).
#pragma once

#include <cstddef>
#include <functional>

#include "base/String.h"

enum class DownloadResult {
    Complete,      // the whole body arrived
    OpenFailed,    // no session, or the address could not be opened
    BodyFailed,    // opened, but the body broke off or stalled
};

using ChunkSink = std::function<void(const char* data, size_t length)>;

// Downloads url and hands the body to sink in arrival order.
DownloadResult DownloadUrl(const CString& url, const ChunkSink& sink);

// The platform's own download, which DownloadUrl uses unless a downloader
// has been installed.
DownloadResult PlatformDownloadUrl(const CString& url, const ChunkSink& sink);

// Replaces the download for the whole process (fuzzers and tests feed page
// bytes this way); an empty downloader restores the platform's. Returns the
// previous one.
using Downloader = std::function<DownloadResult(const CString& url, const ChunkSink& sink)>;
Downloader SetDownloader(Downloader downloader);
