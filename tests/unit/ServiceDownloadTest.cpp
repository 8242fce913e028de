// Requests with headers against the local news service: the status, the
// validators and the charset of the answer, and a 304 as it comes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "base/Internet.h"

namespace {

std::string NewsService() {
    const char* file = std::getenv("VANTREL_SERVICE_FILE");
    std::ifstream in(file ? file : "");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("news=", 0) == 0) return line.substr(5);
    return std::string();
}

struct Answer {
    DownloadResult result;
    HttpResponse response;
    std::string body;
};

Answer Get(const std::string& url, std::vector<std::pair<CString, CString>> headers) {
    Answer answer;
    answer.result = DownloadUrl(
        HttpRequest{url.c_str(), std::move(headers)},
        [&answer](const char* data, size_t length) {
            answer.body.append(data, length);
            return true;
        },
        &answer.response);
    return answer;
}

const char kTag[] = "\"vantrel-etag-1\"";
const char kDate[] = "Fri, 12 Dec 2008 06:30:00 GMT";
// 有效负载 in UTF-8.
const char kBody[] = "<p>\xE6\x9C\x89\xE6\x95\x88\xE8\xB4\x9F\xE8\xBD\xBD etag</p>\n";

}  // namespace

TEST(ServiceDownload, ConditionalRequestsGetTheirStatus) {
    const std::string news = NewsService();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    struct Case {
        const char* name;
        std::vector<std::pair<CString, CString>> headers;
        int status;
    };
    const Case cases[] = {
        {"unconditional", {}, 200},
        {"matching tag", {{"If-None-Match", kTag}}, 304},
        {"other tag", {{"If-None-Match", "\"old\""}}, 200},
        {"matching date", {{"If-Modified-Since", kDate}}, 304},
        {"other tag, matching date", {{"If-None-Match", "\"old\""}, {"If-Modified-Since", kDate}}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twice: a second answer must not come from a cache of the first.
        for (int round = 0; round < 2; ++round) {
            const Answer got = Get(news + "/fault/etag", c.headers);
            EXPECT_EQ(got.result, DownloadResult::Complete);
            EXPECT_EQ(got.response.status, c.status);
            EXPECT_EQ(got.response.etag.str(), kTag);
            EXPECT_EQ(got.response.lastModified.str(), kDate);
            if (c.status == 200) {
                EXPECT_EQ(got.body, kBody);
                EXPECT_EQ(got.response.contentType.str(), "text/html; charset=UTF-8");
                EXPECT_EQ(got.response.charset.str(), "utf-8");
            } else {
                EXPECT_EQ(got.body, "");
            }
        }
    }
}

TEST(ServiceDownload, OtherStatusesAndRedirectsAreReported) {
    const std::string news = NewsService();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    const Answer missing = Get(news + "/fault/404", {});
    EXPECT_EQ(missing.result, DownloadResult::Complete) << "the body of any status is read";
    EXPECT_EQ(missing.response.status, 404);
    EXPECT_EQ(missing.response.charset.str(), "gbk");
    EXPECT_FALSE(missing.body.empty());

    const Answer moved = Get(news + "/fault/redirect", {{"If-None-Match", kTag}});
    EXPECT_EQ(moved.response.status, 200) << "the final answer's";
    EXPECT_NE(moved.body.find("/fault/target"), std::string::npos);

    const Answer refused = Get("http://127.0.0.1:1/", {});
    EXPECT_EQ(refused.result, DownloadResult::OpenFailed);
    EXPECT_EQ(refused.response.status, 0);
    EXPECT_EQ(Get("file:///etc/passwd", {}).result, DownloadResult::OpenFailed);
}
