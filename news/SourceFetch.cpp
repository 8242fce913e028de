#include "news/SourceFetch.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

#include "base/Beside.h"
#include "base/Internet.h"
#include "base/Memory.h"
#include "feed/FeedDate.h"

namespace {

// From this size on, a new document is written to the cache while it is
// checked, not before.
constexpr size_t kStagedBeside = 1 << 20;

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
                AdviseLargeBuffer(body.data(), body.capacity());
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
        // Written before the check or, for a large document, while the check
        // reads it, and kept only when the check accepts the document. The
        // check waits for the writer before it writes into the bytes, which
        // stay where they are however their string moves.
        StagedDocument staged;
        CString message;
        const CachedDocument fresh{url, std::string(), response.etag.str(), response.lastModified.str(), charset, now};
        const std::string_view bytes(body);
        bool accepted = true;
        {
            std::unique_ptr<Beside> stager;
            if (cache && bytes.size() >= kStagedBeside)
                stager = std::make_unique<Beside>([&, bytes] { cache->Stage(fresh, bytes, &staged, &message); });
            else if (cache)
                cache->Stage(fresh, bytes, &staged, &message);
            const std::function<void()> untilWritable = [&stager] {
                if (stager) stager->Wait();
            };
            if (check) accepted = check(body, charset, untilWritable);
            untilWritable();
        }
        if (!accepted) {
            result.refused = true;
            if (haveCached) FromCache(std::move(cached), true, &result);
            return result;
        }
        result.ok = true;
        result.charset = charset;
        result.fetchedAt = now;
        if (staged.staged()) cache->Commit(&staged, &message);
        if (!message.IsEmpty()) result.messages.push_back(message);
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
    const feed::ChinaTime t = feed::ChinaTimeOf(fetchedAt);
    char time[64];
    std::snprintf(time, sizeof time, "%d月%d日 %02d:%02d", t.month, t.day, t.hour, t.minute);
    return CString("更新失败，以下是 ") + time + " 取得的新闻";
}
