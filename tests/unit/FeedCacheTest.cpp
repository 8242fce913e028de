// The cache of each source's last good document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/File.h"
#include "news/FeedCache.h"
#include "tests/unit/TestSupport.h"

namespace {

class FeedCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantrel-cache-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_dir = m_root + "/cache/vantrel";  // made when the first document is stored
    }
    void TearDown() override { std::system(("rm -rf '" + m_root + "'").c_str()); }

    static CachedDocument Document(const std::string& url, const std::string& body, long long fetchedAt) {
        return CachedDocument{url, body, "\"tag-" + url + "\"", "Fri, 12 Dec 2008 06:30:00 GMT", "gbk", fetchedAt};
    }
    std::string m_root, m_dir;
};

}  // namespace

TEST_F(FeedCacheTest, StoresAndLoadsEveryField) {
    FeedCache cache(m_dir.c_str());
    CachedDocument document = Document("https://a.example/rss?x=1", std::string("<rss>\0\r\n\xB1\xB1</rss>", 17), 1229063400);
    CString message;
    ASSERT_TRUE(cache.Store(document, &message));
    EXPECT_TRUE(message.IsEmpty());
    CachedDocument loaded;
    ASSERT_TRUE(cache.Load(document.url, &loaded));
    EXPECT_EQ(loaded.url, document.url);
    EXPECT_EQ(loaded.body, document.body);
    EXPECT_EQ(loaded.etag, document.etag);
    EXPECT_EQ(loaded.lastModified, document.lastModified);
    EXPECT_EQ(loaded.charset, "gbk");
    EXPECT_EQ(loaded.fetchedAt, 1229063400);
    EXPECT_FALSE(cache.Load("https://a.example/rss?x=2", &loaded));

    // A second cache object on the folder (the next run) sees it; Touch
    // changes only the time.
    FeedCache again(m_dir.c_str());
    ASSERT_TRUE(again.Touch(document.url, 1229070000, &message));
    ASSERT_TRUE(again.Load(document.url, &loaded));
    EXPECT_EQ(loaded.fetchedAt, 1229070000);
    EXPECT_EQ(loaded.body, document.body);
    EXPECT_FALSE(again.Touch("https://never.example/", 1, &message));
    EXPECT_EQ(DirectoryEntries(m_dir).size(), 1u) << "no temporary file stays";
}

// A document staged before its check: until it is committed the cache
// holds the copy before it, and one never committed leaves no file.
TEST_F(FeedCacheTest, AStagedDocumentCountsOnlyOnceCommitted) {
    FeedCache cache(m_dir.c_str());
    CString message;
    ASSERT_TRUE(cache.Store(Document("https://a.example/", "old", 1), &message));
    {
        StagedDocument dropped;
        ASSERT_TRUE(cache.Stage(Document("https://a.example/", "refused", 2), &dropped, &message));
        EXPECT_TRUE(dropped.staged());
    }
    StagedDocument staged;
    ASSERT_TRUE(cache.Stage(Document("https://a.example/", "new", 3), &staged, &message));
    CachedDocument loaded;
    ASSERT_TRUE(cache.Load("https://a.example/", &loaded));
    EXPECT_EQ(loaded.body, "old");
    ASSERT_TRUE(cache.Commit(&staged, &message));
    EXPECT_FALSE(staged.staged());
    EXPECT_FALSE(cache.Commit(&staged, &message)) << "committed once";
    ASSERT_TRUE(cache.Load("https://a.example/", &loaded));
    EXPECT_EQ(loaded.body, "new");
    EXPECT_EQ(loaded.fetchedAt, 3);
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(DirectoryEntries(m_dir).size(), 1u) << "no temporary file stays";
}

TEST_F(FeedCacheTest, DamagedFilesAreIgnored) {
    FeedCache cache(m_dir.c_str());
    const CachedDocument document = Document("https://a.example/rss", "<rss>twelve items, each with its own words</rss>", 100);
    ASSERT_TRUE(cache.Store(document, nullptr));
    const std::string path = cache.PathOf(document.url).str();
    const std::string whole = ReadWholeFile(path);
    const size_t bodyAt = whole.find("\n\n") + 2;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut in the header", whole.substr(0, bodyAt / 2)},
        {"cut in the body", whole.substr(0, whole.size() - 3)},
        {"longer body", whole + "x"},
        {"a body byte changed", whole.substr(0, whole.size() - 2) + "?>"},
        {"a byte of the first words changed", whole.substr(0, bodyAt + 1) + "R" + whole.substr(bodyAt + 2)},
        {"other magic", "vantrel-cache 9" + whole.substr(whole.find('\n'))},
        {"another address", [&] {
             std::string other = whole;
             other.replace(other.find("a.example"), 9, "b.example");
             return other;
         }()},
        {"no length", [&] {
             std::string other = whole;
             other.replace(other.find("length="), 6, "lenxth");
             return other;
         }()},
        {"binary junk", std::string("\x00\xFF\n\n\n=", 6)},
    };
    for (const Case& c : cases) {
        CString error;
        ASSERT_TRUE(WriteWholeFile(path.c_str(), CString(c.bytes), &error));
        CachedDocument loaded;
        EXPECT_FALSE(cache.Load(document.url, &loaded)) << c.name;
    }
    // A good copy replaces the damaged file.
    ASSERT_TRUE(cache.Store(document, nullptr));
    CachedDocument loaded;
    EXPECT_TRUE(cache.Load(document.url, &loaded));
}

// Files of the first version, summed a byte at a time, are still read.
TEST_F(FeedCacheTest, ReadsFilesOfTheFirstVersion) {
    FeedCache cache(m_dir.c_str());
    const std::string url = "https://old.example/rss";
    ASSERT_TRUE(cache.Store(Document(url, "x", 1), nullptr));  // makes the folder
    const std::string head = "vantrel-cache 1\nurl=" + url + "\netag=\"e\"\nlast-modified=\ncharset=utf-8\nfetched-at=1229063400\n"
                             "length=19\nchecksum=";
    const std::string body = "<rss>old copy</rss>";
    CString error;
    for (const char* checksum : {"dbad2c430bd1a85a", "dbad2c430bd1a85b"}) {
        SCOPED_TRACE(checksum);
        ASSERT_TRUE(WriteWholeFile(cache.PathOf(url), CString(head + checksum + "\n\n" + body), &error));
        CachedDocument loaded;
        const bool whole = checksum[15] == 'a';
        EXPECT_EQ(cache.Load(url, &loaded), whole);
        if (!whole) continue;
        EXPECT_EQ(loaded.body, body);
        EXPECT_EQ(loaded.etag, "\"e\"");
        EXPECT_EQ(loaded.fetchedAt, 1229063400);
    }
}

TEST_F(FeedCacheTest, TheFolderStaysWithinItsBoundDroppingTheOldestFirst) {
    const std::string body(1000, 'x');
    // Room for two documents with their headers, not three.
    FeedCache cache(m_dir.c_str(), 2500);
    ASSERT_TRUE(cache.Store(Document("https://b.example/", body, 200), nullptr));
    ASSERT_TRUE(cache.Store(Document("https://a.example/", body, 100), nullptr));
    CachedDocument loaded;
    EXPECT_TRUE(cache.Load("https://a.example/", &loaded));
    EXPECT_TRUE(cache.Load("https://b.example/", &loaded));

    // A damaged file goes before any document.
    CString error;
    ASSERT_TRUE(WriteWholeFile((m_dir + "/0000000000000000.cache").c_str(), "junk", &error));
    ASSERT_TRUE(cache.Store(Document("https://c.example/", body, 300), nullptr));
    EXPECT_FALSE(cache.Load("https://a.example/", &loaded)) << "fetched longest ago";
    EXPECT_TRUE(cache.Load("https://b.example/", &loaded));
    EXPECT_TRUE(cache.Load("https://c.example/", &loaded));
    EXPECT_EQ(DirectoryEntries(m_dir).size(), 2u);

    // A document larger than the bound is not kept, and drops nothing.
    EXPECT_FALSE(cache.Store(Document("https://big.example/", std::string(2501, 'y'), 400), nullptr));
    EXPECT_FALSE(cache.Load("https://big.example/", &loaded));
    EXPECT_TRUE(cache.Load("https://b.example/", &loaded));
    // Nor is a field that would break its header apart.
    EXPECT_FALSE(cache.Store(Document("https://d.example/\nfetched-at=9", "x", 500), nullptr));
}

TEST_F(FeedCacheTest, AFolderThatCannotBeWrittenIsReportedOnce) {
    CString error;
    ASSERT_TRUE(WriteWholeFile((m_root + "/file").c_str(), "x", &error));
    FeedCache cache((m_root + "/file/cache").c_str());  // below a file: cannot exist
    CString message;
    EXPECT_FALSE(cache.Store(Document("https://a.example/", "body", 1), &message));
    EXPECT_EQ(message.str().rfind("无法写入缓存文件 " + m_root + "/file/cache/", 0), 0u) << message.str();
    message.Empty();
    EXPECT_FALSE(cache.Store(Document("https://a.example/", "body", 2), &message));
    EXPECT_TRUE(message.IsEmpty());
}
