// Requests with headers and answers with a status through the installed
// downloaders, beside the address-only form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Internet.h"

namespace {

// Restores the platform's download whatever a test leaves installed.
class DownloadRequestTest : public ::testing::Test {
protected:
    void TearDown() override { SetHttpDownloader(nullptr); }
};

DownloadResult Collect(const HttpRequest& request, std::string* body, HttpResponse* response) {
    return DownloadUrl(
        request,
        [body](const char* data, size_t length) {
            body->append(data, length);
            return true;
        },
        response);
}

}  // namespace

TEST_F(DownloadRequestTest, TheHookSeesTheHeadersAndAnswersWithStatusAndValidators) {
    std::vector<std::string> seen;
    SetHttpDownloader([&seen](const HttpRequest& request, const ChunkSink& sink, HttpResponse* response) {
        seen.push_back(request.url.str());
        for (const auto& header : request.headers) seen.push_back(header.first.str() + "|" + header.second.str());
        response->status = 304;
        response->etag = "\"x\"";
        response->contentType = "text/xml; charset=UTF-8";
        sink("", 0);
        return DownloadResult::Complete;
    });
    HttpRequest request{"http://a.test/feed", {{"If-None-Match", "\"x\""},
                                               {"X-Bad", "a\r\nInjected: 1"},
                                               {"Bad Name", "v"},
                                               {"", "v"},
                                               {"X-Zero", CString(std::string("a\0b", 3))},
                                               {"If-Modified-Since", "Sat, 13 Dec 2008 00:30:00 GMT"}}};
    std::string body;
    HttpResponse response;
    EXPECT_EQ(Collect(request, &body, &response), DownloadResult::Complete);
    // Headers that could end their line early are left out.
    EXPECT_EQ(seen, (std::vector<std::string>{"http://a.test/feed", "If-None-Match|\"x\"",
                                              "If-Modified-Since|Sat, 13 Dec 2008 00:30:00 GMT"}));
    EXPECT_EQ(response.status, 304);
    EXPECT_EQ(response.etag.str(), "\"x\"");
    EXPECT_EQ(response.charset.str(), "utf-8");
    EXPECT_TRUE(body.empty());

    // The address-only form goes through the same hook, without headers.
    seen.clear();
    EXPECT_EQ(DownloadUrl("http://a.test/old", [](const char*, size_t) { return true; }), DownloadResult::Complete);
    EXPECT_EQ(seen, std::vector<std::string>{"http://a.test/old"});
}

TEST_F(DownloadRequestTest, AnAddressOnlyDownloaderAnswersWith200AndComesBackAsItWas) {
    const auto serve = [](const CString& url, const ChunkSink& sink) {
        if (url == "http://down.test/") return DownloadResult::OpenFailed;
        sink("page", 4);
        return DownloadResult::Complete;
    };
    const Downloader plain = serve;
    SetDownloader(plain);
    std::string body;
    HttpResponse response;
    EXPECT_EQ(Collect(HttpRequest{"http://up.test/", {{"If-None-Match", "\"x\""}}}, &body, &response),
              DownloadResult::Complete);
    EXPECT_EQ(body, "page");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(Collect(HttpRequest{"http://down.test/", {}}, &body, &response), DownloadResult::OpenFailed);
    EXPECT_EQ(response.status, 0);

    // Each setter gives back what was installed, in its own form.
    const Downloader previous = SetDownloader(nullptr);
    ASSERT_TRUE(previous);
    EXPECT_NE(previous.target<decltype(serve)>(), nullptr) << "not a wrapper around it";
    SetHttpDownloader([](const HttpRequest&, const ChunkSink& sink, HttpResponse* answer) {
        answer->status = 203;
        sink("http", 4);
        return DownloadResult::Complete;
    });
    const Downloader wrapped = SetDownloader(nullptr);
    ASSERT_TRUE(wrapped);
    body.clear();
    EXPECT_EQ(wrapped("http://any.test/",
                      [&body](const char* data, size_t length) {
                          body.append(data, length);
                          return true;
                      }),
              DownloadResult::Complete);
    EXPECT_EQ(body, "http");
    EXPECT_FALSE(SetHttpDownloader(nullptr));
}

TEST_F(DownloadRequestTest, TheBodyLimitHoldsForRequestsToo) {
    SetHttpDownloader([](const HttpRequest&, const ChunkSink& sink, HttpResponse* response) {
        response->status = 200;
        const std::string chunk(1 << 20, 'x');
        for (unsigned long long sent = 0; sent <= kMaxBodyBytes; sent += chunk.size())
            if (!sink(chunk.data(), chunk.size())) break;
        return DownloadResult::Complete;
    });
    unsigned long long taken = 0;
    HttpResponse response;
    EXPECT_EQ(DownloadUrl(HttpRequest{"http://big.test/", {}},
                          [&taken](const char*, size_t length) {
                              taken += length;
                              return true;
                          },
                          &response),
              DownloadResult::BodyFailed);
    EXPECT_LE(taken, kMaxBodyBytes);
}

TEST(ContentTypeCharset, TakesTheCharsetParameter) {
    struct Case {
        const char* contentType;
        const char* charset;
    };
    const Case cases[] = {
        {"text/html; charset=gbk", "gbk"},
        {"text/xml;charset=\"UTF-8\"", "utf-8"},
        {"application/rss+xml; type=x; CHARSET = GB2312 ", "gb2312"},
        {"text/html", ""},
        {"text/html; xcharset=big5", ""},
        {"", ""},
        {"text/plain; charset=", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ContentTypeCharset(c.contentType).str(), c.charset) << c.contentType;
}
