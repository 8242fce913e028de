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
// Told the announced length of the body, when the server gives one, before
// the first chunk; only a hint, which a hostile server may get wrong.
using LengthHint = std::function<void(unsigned long long length)>;

// Downloads url and hands the body to sink in arrival order.
DownloadResult DownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint = nullptr);

// The platform's own download, which DownloadUrl uses unless a downloader
// has been installed.
DownloadResult PlatformDownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint);

// Replaces the download for the whole process (fuzzers and tests feed page
// bytes this way); an empty downloader restores the platform's. Returns the
// previous one.
using Downloader = std::function<DownloadResult(const CString& url, const ChunkSink& sink)>;
Downloader SetDownloader(Downloader downloader);
