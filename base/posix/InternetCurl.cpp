#include <curl/curl.h>

#include "base/File.h"
#include "base/Internet.h"
#include "base/StallLimit.h"

namespace {

struct Transfer {
    CURL* curl;
    const ChunkSink* sink;
    const LengthHint* hint;
    bool hinted;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    if (!transfer.hinted) {
        transfer.hinted = true;
        curl_off_t announced = -1;
        if (*transfer.hint && curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0)
            (*transfer.hint)(static_cast<unsigned long long>(announced));
    }
    const size_t length = size * count;
    // Any other count than length makes curl give the transfer up.
    return (*transfer.sink)(data, length) ? length : 0;
}

// Asked by curl while the transfer runs, also while it waits for bytes:
// non-zero abandons it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const DownloadAbortHook*>(user)->Cancelled() ? 1 : 0;
}

bool GlobalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// One answer header of the last request (after redirects), or empty.
CString LastHeader(CURL* curl, const char* name) {
    struct curl_header* header = nullptr;
    if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || !header || !header->value)
        return CString();
    return CString(header->value);
}

// Frees the header list when the download ends, however it ends.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
};

}  // namespace

DownloadResult PlatformDownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint) {
    return PlatformDownloadUrl(HttpRequest{url, {}}, sink, nullptr, hint);
}

DownloadResult PlatformDownloadUrl(const HttpRequest& request, const ChunkSink& sink, HttpResponse* response,
                                   const LengthHint& hint) {
    if (!GlobalInit()) return DownloadResult::OpenFailed;
    CURL* curl = curl_easy_init();
    if (!curl) return DownloadResult::OpenFailed;
    Transfer transfer{curl, &sink, &hint, false};
    const CString agent = ExecutableBaseName();
    const long stall = StallLimitSeconds();
    HeaderList headers;
    for (const auto& header : request.headers) {
        const CString line = header.first + ": " + header.second;
        curl_slist* longer = curl_slist_append(headers.list, line.c_str());
        if (!longer) {
            curl_easy_cleanup(curl);
            return DownloadResult::OpenFailed;
        }
        headers.list = longer;
    }
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    if (headers.list) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    // Web pages only, as on Windows: no local file or other scheme, also
    // not where a redirect points.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, stall);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // curl has no handle another thread may close: the transfer asks.
    const DownloadAbortHook abortHook([] {});
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abortHook);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (response) {
        response->status = static_cast<int>(status);
        response->etag = LastHeader(curl, "ETag");
        response->lastModified = LastHeader(curl, "Last-Modified");
        response->contentType = LastHeader(curl, "Content-Type");
    }
    curl_easy_cleanup(curl);
    if (code == CURLE_OK) return DownloadResult::Complete;
    return status == 0 ? DownloadResult::OpenFailed : DownloadResult::BodyFailed;
}
