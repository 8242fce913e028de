// A source's document through the cache: fresh copies, conditional
// requests, and the cached copy when the download fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Internet.h"
#include "news/FeedCache.h"
#include "news/NewsGrabber.h"
#include "news/SourceFetch.h"
#include "news/SourceViews.h"
#include "news/SourcesFile.h"
#include "tests/unit/TestSupport.h"

namespace {

const char kFeed[] = "https://feed.test/rss.xml";
const long long kMorning = 1229128200;  // 2008-12-13 08:30 in China (00:30 UTC)

std::vector<std::string> Texts(const std::vector<CString>& messages) {
    std::vector<std::string> texts;
    for (const CString& message : messages) texts.push_back(message.str());
    return texts;
}

// The first copy, stored at kMorning, given in place of a failed or refused
// download, without a message.
void ExpectTheMorningCopy(const FetchedSource& got) {
    EXPECT_TRUE(got.ok);
    EXPECT_TRUE(got.stale);
    EXPECT_TRUE(got.fromCache);
    EXPECT_EQ(got.body, "<rss>first</rss>");
    EXPECT_EQ(got.fetchedAt, kMorning);
    EXPECT_TRUE(got.messages.empty());
}

class SourceFetchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cache = std::make_unique<FeedCache>((m_dir + "cache").c_str());
    }
    // The feed answered 200 with validators.
    void ServeFeed(const std::string& body) {
        Serve(kFeed, body);
        HttpResponse answer;
        answer.status = 200;
        answer.etag = "\"v1\"";
        answer.lastModified = "Sat, 13 Dec 2008 00:30:00 GMT";
        answer.contentType = "application/rss+xml; Charset=\"GB2312\"";
        Answer(kFeed, answer);
    }
    std::unique_ptr<FeedCache> cache;
};

}  // namespace

TEST_F(SourceFetchTest, ANewDocumentIsStoredAndUsedWhileFresh) {
    ServeFeed("<rss>first</rss>");
    FetchedSource got = FetchSource(kFeed, 15, cache.get(), kMorning);
    EXPECT_TRUE(got.ok);
    EXPECT_FALSE(got.stale);
    EXPECT_FALSE(got.fromCache);
    EXPECT_EQ(got.body, "<rss>first</rss>");
    EXPECT_EQ(got.charset, "gb2312");
    EXPECT_EQ(got.fetchedAt, kMorning);
    EXPECT_TRUE(got.messages.empty());
    ASSERT_EQ(requestHeaders.size(), 1u);
    EXPECT_TRUE(requestHeaders[0].empty()) << "nothing cached: an unconditional request";

    // Within the refresh time: no request at all.
    got = FetchSource(kFeed, 15, cache.get(), kMorning + 15 * 60 - 1);
    EXPECT_TRUE(got.ok && got.fromCache && !got.stale);
    EXPECT_EQ(got.body, "<rss>first</rss>");
    EXPECT_EQ(got.charset, "gb2312");
    EXPECT_EQ(requests.size(), 1u);

    // Past it: asked again with the validators, and a changed document replaces the copy.
    ServeFeed("<rss>second</rss>");
    got = FetchSource(kFeed, 15, cache.get(), kMorning + 15 * 60);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(requestHeaders[1],
              (std::vector<std::string>{"If-None-Match: \"v1\"", "If-Modified-Since: Sat, 13 Dec 2008 00:30:00 GMT"}));
    EXPECT_TRUE(got.ok && !got.fromCache);
    EXPECT_EQ(got.body, "<rss>second</rss>");
    CachedDocument stored;
    ASSERT_TRUE(cache->Load(kFeed, &stored));
    EXPECT_EQ(stored.body, "<rss>second</rss>");
    EXPECT_EQ(stored.fetchedAt, kMorning + 15 * 60);

    // A clock set back does not make the copy fresh.
    FetchSource(kFeed, 15, cache.get(), kMorning);
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(SourceFetchTest, AnUnchangedDocumentComesFromTheCacheWithANewTime) {
    ServeFeed("<rss>first</rss>");
    FetchSource(kFeed, 5, cache.get(), kMorning);
    // The server says 304 with no body.
    Serve(kFeed, "");
    HttpResponse unchanged;
    unchanged.status = 304;
    Answer(kFeed, unchanged);
    FetchedSource got = FetchSource(kFeed, 5, cache.get(), kMorning + 3600);
    EXPECT_TRUE(got.ok);
    EXPECT_FALSE(got.stale);
    EXPECT_TRUE(got.fromCache);
    EXPECT_EQ(got.body, "<rss>first</rss>");
    EXPECT_EQ(got.charset, "gb2312");
    EXPECT_EQ(got.fetchedAt, kMorning + 3600);
    EXPECT_TRUE(got.messages.empty());
    // The new time counts for freshness.
    FetchSource(kFeed, 5, cache.get(), kMorning + 3600 + 60);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(SourceFetchTest, AFailedDownloadGivesTheStaleCopyWithoutAMessage) {
    ServeFeed("<rss>first</rss>");
    FetchSource(kFeed, 15, cache.get(), kMorning);
    // Each case adds its fault to the feed; a later one wins over an earlier.
    const struct {
        const char* name;
        std::function<void()> fault;
    } cases[] = {
        {"status 404", [this] {
             HttpResponse answer;
             answer.status = 404;
             Answer(kFeed, answer);
             Serve(kFeed, "<html>not found</html>");
         }},
        {"status 500", [this] {
             HttpResponse answer;
             answer.status = 500;
             Answer(kFeed, answer);
         }},
        {"broken off", [this] { FailBody(kFeed, "<rss>hal"); }},
        {"cannot open", [this] { FailOpen(kFeed); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault();
        ExpectTheMorningCopy(FetchSource(kFeed, 15, cache.get(), kMorning + 86400));
    }
    CachedDocument stored;
    ASSERT_TRUE(cache->Load(kFeed, &stored));
    EXPECT_EQ(stored.fetchedAt, kMorning) << "a failure leaves the copy as it was";
}

TEST_F(SourceFetchTest, AFailureWithoutACopyGivesTheUsualMessages) {
    const std::vector<std::string> failure = {"CInternetException", "fail"};
    FailOpen("https://down.test/");
    for (FeedCache* used : {cache.get(), static_cast<FeedCache*>(nullptr)}) {
        const FetchedSource got = FetchSource("https://down.test/", 15, used, kMorning);
        EXPECT_FALSE(got.ok);
        EXPECT_FALSE(got.stale);
        EXPECT_TRUE(got.body.empty());
        EXPECT_EQ(Texts(got.messages), failure);
    }
    // A 304 the cache cannot answer is a failure too.
    Serve("https://odd.test/", "");
    HttpResponse unchanged;
    unchanged.status = 304;
    Answer("https://odd.test/", unchanged);
    EXPECT_EQ(Texts(FetchSource("https://odd.test/", 15, cache.get(), kMorning).messages), failure);
    EXPECT_TRUE(messages.empty()) << "nothing is shown directly";
}

TEST_F(SourceFetchTest, ACancelledThreadAsksNothing) {
    ServeFeed("<rss>first</rss>");
    DownloadCancel cancel;
    cancel.Cancel();
    const ScopedDownloadCancel bind(cancel);
    const FetchedSource got = FetchSource(kFeed, 15, cache.get(), kMorning);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(requests.empty());
}

TEST_F(SourceFetchTest, ARefusedDocumentLeavesTheGoodCopyAsItWas) {
    std::vector<std::string> checked;
    const DocumentCheck isRss = [&checked](const std::string& body, const std::string& charset,
                                           const std::function<void()>&) {
        checked.push_back(body + " " + charset);
        return body.rfind("<rss>", 0) == 0;
    };
    ServeFeed("<rss>first</rss>");
    FetchedSource got = FetchSource(kFeed, 15, cache.get(), kMorning, isRss);
    EXPECT_TRUE(got.ok && !got.refused && !got.stale);
    EXPECT_EQ(checked, std::vector<std::string>{"<rss>first</rss> gb2312"});

    ServeFeed("<html>503 Service Temporarily Unavailable</html>");
    got = FetchSource(kFeed, 15, cache.get(), kMorning + 3600, isRss);
    EXPECT_TRUE(got.refused);
    ExpectTheMorningCopy(got);
    CachedDocument stored;
    ASSERT_TRUE(cache->Load(kFeed, &stored));
    EXPECT_EQ(stored.body, "<rss>first</rss>");
    EXPECT_EQ(stored.fetchedAt, kMorning);
    // Not fresh either: the next view asks again, and a good answer is kept.
    ServeFeed("<rss>second</rss>");
    got = FetchSource(kFeed, 15, cache.get(), kMorning + 3600 + 60, isRss);
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_TRUE(got.ok && !got.refused && !got.stale);
    ASSERT_TRUE(cache->Load(kFeed, &stored));
    EXPECT_EQ(stored.body, "<rss>second</rss>");

    // Without a copy: nothing, and no message of its own.
    Serve("https://new.test/", "<html></html>");
    got = FetchSource("https://new.test/", 15, cache.get(), kMorning, isRss);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.refused);
    EXPECT_TRUE(got.body.empty());
    EXPECT_TRUE(got.messages.empty());
    EXPECT_FALSE(cache->Load("https://new.test/", &stored));
}

// A large document is written to the cache while the check reads it: a
// check that then takes the bytes and writes into them (as the feed reader
// parses) leaves the stored copy as it came, whether it keeps or refuses it.
TEST_F(SourceFetchTest, ALargeDocumentIsStoredAsItCameThoughTheCheckWritesIntoIt) {
    std::string large = "<rss>";
    for (int k = 0; large.size() < (3u << 20); ++k) large += "<item>" + std::to_string(k) + "</item>\n";
    large += "</rss>";
    bool accept = true;
    const DocumentCheck takeAndScribble = [&accept](std::string& body, const std::string&,
                                                    const std::function<void()>& untilWritable) {
        untilWritable();
        std::string taken = std::move(body);
        for (size_t at = 0; at < taken.size(); at += 7) taken[at] = '#';
        return accept;
    };
    ServeFeed(large);
    FetchedSource got = FetchSource(kFeed, 15, cache.get(), kMorning, takeAndScribble);
    EXPECT_TRUE(got.ok && !got.refused);
    CachedDocument stored;
    ASSERT_TRUE(cache->Load(kFeed, &stored));
    EXPECT_TRUE(stored.body == large);

    accept = false;
    ServeFeed(large + " ");
    got = FetchSource(kFeed, 15, cache.get(), kMorning + 3600, takeAndScribble);
    EXPECT_TRUE(got.refused && got.stale);
    EXPECT_TRUE(got.body == large) << "the copy kept";
    ASSERT_TRUE(cache->Load(kFeed, &stored));
    EXPECT_EQ(stored.fetchedAt, kMorning);
    EXPECT_EQ(DirectoryEntries(m_dir + "cache").size(), 1u) << "no temporary file stays";
}

namespace {

// A feed view over one source, with its page file and cache in the test's folder.
class SourceViewTest : public GrabberTest {
protected:
    void SetUp() override {
        GrabberTest::SetUp();
        cache = std::make_unique<FeedCache>((m_dir + "cache").c_str());
        context.cache = cache.get();
        section.present = true;
        section.urls = {kFeed};
    }
    const ViewResult& Show(long long now) {
        context.now = now;
        return Run(FeedView(context, section, kHeadlineFile, "<p>head</p>", 0));
    }
    std::unique_ptr<FeedCache> cache;
    SourceSection section;
};

const char kGoodFeed[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>t</title>"
    "<item><title>Good one</title><link>https://feed.test/1</link></item>"
    "<item><title>Good two</title><link>https://feed.test/2</link></item></channel></rss>";

}  // namespace

TEST_F(SourceViewTest, AnUnreadableNewDocumentShowsTheCachedItemsUnderTheStaleLine) {
    Serve(kFeed, kGoodFeed);
    Show(kMorning);
    ASSERT_TRUE(PageFileExists(kHeadlineFile));
    EXPECT_NE(PageFile(kHeadlineFile).find("Good two"), std::string::npos);
    EXPECT_TRUE(messages.empty());

    const std::string url = kFeed;
    const struct {
        const char* name;
        std::string body;
        std::string problem;
    } cases[] = {
        {"an error page", "<html><body><h1>503 Service Temporarily Unavailable</h1></body></html>",
         "新闻源不是 RSS 或 Atom 文档：" + url},
        {"cut before its first item", "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>t</title><item><ti",
         "新闻源的文档无法读取：" + url},
        {"no XML at all", "Service busy", "新闻源的文档无法读取：" + url},
    };
    long long now = kMorning;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        now += 3600;
        Serve(kFeed, c.body);
        const ViewResult& result = Show(now);
        EXPECT_FALSE(result.pageFile.IsEmpty());
        const std::string page = PageFile(kHeadlineFile);
        EXPECT_NE(page.find("更新失败，以下是 12月13日 08:30 取得的新闻"), std::string::npos);
        EXPECT_NE(page.find("Good one"), std::string::npos);
        EXPECT_NE(page.find("Good two"), std::string::npos);
        EXPECT_EQ(messages, std::vector<std::string>{c.problem});
        CachedDocument stored;
        ASSERT_TRUE(cache->Load(kFeed, &stored));
        EXPECT_EQ(stored.body, kGoodFeed);
        EXPECT_EQ(stored.fetchedAt, kMorning);
    }

    // A feed cut after an item is still news: it replaces the copy.
    messages.clear();
    const std::string partial = std::string(kGoodFeed).substr(0, std::string(kGoodFeed).find("<item><title>Good two"));
    Serve(kFeed, partial + "<item><title>Cut");
    Show(now + 3600);
    const std::string page = PageFile(kHeadlineFile);
    EXPECT_EQ(page.find("更新失败"), std::string::npos);
    EXPECT_NE(page.find("Good one"), std::string::npos);
    EXPECT_EQ(page.find("Good two"), std::string::npos);
    EXPECT_EQ(messages, std::vector<std::string>{"新闻源的文档不完整，只显示了出错之前的新闻：" + url});
    CachedDocument stored;
    ASSERT_TRUE(cache->Load(kFeed, &stored));
    EXPECT_EQ(stored.fetchedAt, now + 3600);
}

TEST(StaleNotice, GivesTheTimeInChina) {
    struct Case {
        long long fetchedAt;
        const char* notice;
    };
    const Case cases[] = {
        {kMorning, "更新失败，以下是 12月13日 08:30 取得的新闻"},
        {1230767999, "更新失败，以下是 1月1日 07:59 取得的新闻"},   // 2008-12-31 23:59:59 UTC
        {1204272000, "更新失败，以下是 2月29日 16:00 取得的新闻"},  // 2008-02-29 08:00 UTC
        {0, "更新失败，以下是 1月1日 08:00 取得的新闻"},
    };
    // Whatever the machine's zone says.
    ::setenv("TZ", "America/New_York", 1);
    for (const Case& c : cases) EXPECT_EQ(StaleNotice(c.fetchedAt).str(), c.notice) << c.fetchedAt;
    ::unsetenv("TZ");
}

TEST_F(SourceViewTest, TheRefreshRebuildsTheTickerOnlyForOtherKeywords) {
    const char kBoard[] = "https://board.test/hot.xml";
    std::vector<CString> told;
    context.sources = std::make_shared<const SourcesFile>(SourcesFile::Parse(
        std::string("[hotkey]\nurl = ") + kBoard + "\nrefresh = 0\n", "sources.ini", &told));
    ASSERT_TRUE(told.empty());
    const auto board = [](const char* word) {
        return std::string("<rss version=\"2.0\"><channel><item><title>") + word +
               "</title><link>https://board.test/w</link></item></channel></rss>";
    };
    const struct {
        const char* name;
        const char* word;
        bool reloads;
    } steps[] = {
        {"the first board", "Alpha", true},
        {"the same board again", "Alpha", false},
        {"a new board", "Beta", true},
    };
    long long now = kMorning;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Serve(kBoard, board(step.word));
        context.now = now += 60;
        const ViewResult result = RefreshSources(context);
        EXPECT_EQ(!result.pageFile.IsEmpty(), step.reloads);
        EXPECT_TRUE(result.messages.empty());
        EXPECT_NE(PageFile(kHotKeyFile).find(step.word), std::string::npos);
    }
}
