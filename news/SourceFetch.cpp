#include "news/SourceFetch.h"

#include <cstdio>
#include <ctime>
#include <new>
#include <stdexcept>

#include "base/Internet.h"

namespace {

void Fail(FetchedSource* result) {
    result->ok = false;
    result->messages.push_back("CInternetException");
    result->messages.push_back("fail");
}

void FromCache(CachedDocument&& document, bool stale, FetchedSource* result) {
    result->ok = true;
    result->stale = stale;
    result->fromCache = true;
    result->body = std::move(document.body);
    result->charset = std::move(document.charset);
    result->fetchedAt = document.fetchedAt;
}

}  // namespace

long long CurrentUnixTime() { return static_cast<long long>(std::time(nullptr)); }

FetchedSource FetchSource(const std::string& url, int refreshMinutes, FeedCache* cache, long long now,
                          const DocumentCheck& check) {
    FetchedSource result;
    CachedDocument cached;
    const bool haveCached = cache && cache->Load(url, &cached);
    // A copy from the future (the clock was set back) is not fresh.
    if (haveCached && cached.fetchedAt <= now && now - cached.fetchedAt < static_cast<long long>(refreshMinutes) * 60) {
        FromCache(std::move(cached), false, &result);
        return result;
    }

    HttpRequest request{CString(url), {}};
    if (haveCached && !cached.etag.empty()) request.headers.emplace_back("If-None-Match", CString(cached.etag));
    if (haveCached && !cached.lastModified.empty())
        request.headers.emplace_back("If-Modified-Since", CString(cached.lastModified));
    std::string body;
    bool outOfMemory = false;
    HttpResponse response;
    const DownloadResult downloaded = DownloadUrl(
        request,
        [&body, &outOfMemory](const char* data, size_t length) {
            try {
                body.append(data, length);
                return true;
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
                return false;
            }
        },
        &response,
        [&body](unsigned long long length) {
            // Only room asked for ahead: without it the body grows as it comes.
            try {
                body.reserve(static_cast<size_t>(length));
            } catch (const std::bad_alloc&) {
            } catch (const std::length_error&) {
            }
        });
    if (outOfMemory) throw std::bad_alloc();

    const bool complete = downloaded == DownloadResult::Complete;
    if (complete && response.status == 304 && haveCached) {
        CString message;
        cache->Touch(url, now, &message);
        if (!message.IsEmpty()) result.messages.push_back(message);
        cached.fetchedAt = now;
        FromCache(std::move(cached), false, &result);
        return result;
    }
    if (complete && response.status >= 200 && response.status < 300) {
        const std::string charset = response.charset.str();
        if (check && !check(body, charset)) {
            result.refused = true;
            if (haveCached) FromCache(std::move(cached), true, &result);
            return result;
        }
        result.ok = true;
        result.charset = charset;
        result.fetchedAt = now;
        if (cache) {
            // The body moves into the record and back: a large feed is not copied.
            CachedDocument fresh{url, std::move(body), response.etag.str(), response.lastModified.str(), charset, now};
            CString message;
            cache->Store(fresh, &message);
            if (!message.IsEmpty()) result.messages.push_back(message);
            body = std::move(fresh.body);
        }
        result.body = std::move(body);
        return result;
    }
    if (haveCached)
        FromCache(std::move(cached), true, &result);
    else
        Fail(&result);
    return result;
}

CString StaleNotice(long long fetchedAt) {
    // The civil date of the day in UTC+8 (days since 1970 to year, month, day).
    const long long local = fetchedAt + 8 * 3600;
    long long days = local / 86400;
    long long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shifted = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const long long month = shifted < 10 ? shifted + 3 : shifted - 9;
    char time[64];
    std::snprintf(time, sizeof time, "%lld月%lld日 %02lld:%02lld", month, day, seconds / 3600, seconds / 60 % 60);
    return CString("更新失败，以下是 ") + time + " 取得的新闻";
}
