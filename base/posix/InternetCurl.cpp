#include <curl/curl.h>

#include "base/File.h"
#include "base/Internet.h"
#include "base/StallLimit.h"

namespace {

struct Transfer {
    const ChunkSink* sink;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    const size_t length = size * count;
    (*static_cast<Transfer*>(user)->sink)(data, length);
    return length;
}

bool GlobalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

}  // namespace

DownloadResult PlatformDownloadUrl(const CString& url, const ChunkSink& sink) {
    if (!GlobalInit()) return DownloadResult::OpenFailed;
    CURL* curl = curl_easy_init();
    if (!curl) return DownloadResult::OpenFailed;
    Transfer transfer{&sink};
    const CString agent = ExecutableBaseName();
    const long stall = StallLimitSeconds();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, stall);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK) return DownloadResult::Complete;
    return status == 0 ? DownloadResult::OpenFailed : DownloadResult::BodyFailed;
}
