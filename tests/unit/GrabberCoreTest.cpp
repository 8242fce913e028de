#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/Internet.h"
#include "base/Profile.h"
#include "tests/unit/TestSupport.h"

namespace {

class GrabberCore : public EngineTest {};

// The messages a grabber's result holds.
std::vector<std::string> MessagesOf(const CNewsGrabber& grabber) {
    std::vector<std::string> texts;
    for (const CString& text : grabber.Result().messages) texts.push_back(Bytes(text));
    return texts;
}

ViewContext WritingTo(const std::string& dir) {
    ViewContext context;
    context.outputDir = dir.c_str();
    return context;
}

std::vector<unsigned char> StoredCount() {
    std::vector<unsigned char> data;
    profile::GetBinary("NewsCount", "NewsCountItem", &data);
    return data;
}

}  // namespace

TEST_F(GrabberCore, FirstRunStoresTheDefaultCount) {
    EXPECT_EQ(ReadNewsCount(), 10);
    EXPECT_TRUE(StoredCount().empty()) << "reading stores nothing";
    EnsureStoredNewsCount();
    EXPECT_EQ(StoredCount(), (std::vector<unsigned char>{0x0A, 0, 0, 0}));
}

TEST_F(GrabberCore, StoredCountIsTakenWithoutRangeCheck) {
    struct Case {
        std::vector<unsigned char> stored;
        int expected;
    };
    const Case cases[] = {
        {{25, 0, 0, 0}, 25},
        {{5, 0, 0, 0}, 5},
        {{0x2C, 0x01, 0, 0}, 300},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{30, 0, 0, 0, 9}, 30},  // bytes after the first four are ignored
        {{25, 0}, 10},           // too short to hold a count: the default
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(profile::WriteBinary("NewsCount", "NewsCountItem", c.stored));
        EnsureStoredNewsCount();
        EXPECT_EQ(ReadNewsCount(), c.expected);
        EXPECT_EQ(StoredCount(), c.stored) << "the first-start write replaced a stored value";
    }
}

TEST_F(GrabberCore, FailedDownloadsTellTheUserAndGiveEmptyText) {
    FailOpen("http://down.test/");
    FailBody("http://cut.test/", "<html><body>half a pa");
    for (const char* url : {"http://down.test/", "http://cut.test/"}) {
        CNewsGrabber grabber(ViewContext{});
        EXPECT_EQ(Bytes(grabber.FetchPage(url)), "") << url;
        EXPECT_EQ(MessagesOf(grabber), (std::vector<std::string>{"CInternetException", "fail"})) << url;
    }
}

TEST_F(GrabberCore, BodiesPastTheLimitFailAndStopTheDownload) {
    const std::string chunk(1 << 20, 'x');
    const size_t limitChunks = kMaxBodyBytes / chunk.size();
    size_t offered = 0;
    // Offers chunks MiB-sized chunks, stopping when told unless it is a
    // downloader that goes on regardless.
    const auto serve = [&](size_t chunks, bool heedsStop) {
        SetDownloader([&, chunks, heedsStop](const CString&, const ChunkSink& sink) {
            for (offered = 0; offered < chunks;) {
                ++offered;
                if (!sink(chunk.data(), chunk.size()) && heedsStop) break;
            }
            return DownloadResult::Complete;
        });
    };
    struct Case {
        size_t chunks;
        bool heedsStop;
        DownloadResult result;
        size_t taken;    // chunks the caller's sink got
        size_t offered;  // chunks the downloader offered
    };
    const Case cases[] = {
        {limitChunks, true, DownloadResult::Complete, limitChunks, limitChunks},
        {limitChunks + 40, true, DownloadResult::BodyFailed, limitChunks, limitChunks + 1},
        {limitChunks + 40, false, DownloadResult::BodyFailed, limitChunks, limitChunks + 40},
    };
    for (const Case& c : cases) {
        serve(c.chunks, c.heedsStop);
        size_t taken = 0;
        EXPECT_EQ(DownloadUrl("http://long.test/",
                              [&taken](const char*, size_t length) {
                                  taken += length;
                                  return true;
                              }),
                  c.result)
            << c.chunks << " chunks";
        EXPECT_EQ(taken, c.taken * chunk.size()) << c.chunks << " chunks";
        EXPECT_EQ(offered, c.offered) << c.chunks << " chunks";
    }
    // The page text of a body past the limit is a failed download's.
    serve(limitChunks + 1, true);
    CNewsGrabber grabber(ViewContext{});
    EXPECT_EQ(grabber.FetchPage("http://long.test/").GetLength(), 0);
    EXPECT_EQ(MessagesOf(grabber), (std::vector<std::string>{"CInternetException", "fail"}));
}

TEST_F(GrabberCore, ErrorPagesAreReadLikeAnyPage) {
    Serve("http://ok.test/", "<html>\r\n404 \xCE\xB4\xD5\xD2\xB5\xBD\r\n</html>");
    CNewsGrabber grabber(ViewContext{});
    EXPECT_EQ(Bytes(grabber.FetchPage("http://ok.test/")), "<html>\n404 \xCE\xB4\xD5\xD2\xB5\xBD\n</html>");
    EXPECT_TRUE(MessagesOf(grabber).empty());
}

TEST_F(GrabberCore, PageFileIsTheExactBytesAndReplacesTheOldOne) {
    CNewsGrabber grabber(WritingTo(m_dir));
    ASSERT_TRUE(grabber.WritePageFile("page.html", std::string(5000, 'x').c_str()));
    const std::string text("<p>\xB1\xB1\xBE\xA9</p>\0tail", 16);
    ASSERT_TRUE(grabber.WritePageFile("page.html", CString(text.data(), static_cast<int>(text.size()))));
    EXPECT_EQ(PageFile("page.html"), text);
    EXPECT_EQ(Bytes(grabber.Result().pageFile), m_dir + "page.html");
    EXPECT_EQ(DirectoryEntries(m_dir), std::vector<std::string>{"page.html"}) << "a temporary file was left behind";
}

TEST_F(GrabberCore, UnwritablePageFileIsReportedAndKeepsTheOldFile) {
    CNewsGrabber missing(WritingTo(m_dir + "missing/"));
    EXPECT_FALSE(missing.WritePageFile("page.html", "text"));
    const std::vector<std::string> told = MessagesOf(missing);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(m_dir + "missing/page.html"), std::string::npos) << told[0];
    EXPECT_TRUE(missing.Result().pageFile.IsEmpty()) << "a page that was not written is no result";

    // A directory in the file's place cannot be replaced: the old content stays.
    CNewsGrabber grabber(WritingTo(m_dir));
    ::mkdir((m_dir + "taken.html").c_str(), 0755);
    EXPECT_FALSE(grabber.WritePageFile("taken.html", "new"));
    struct stat info {};
    ASSERT_EQ(::stat((m_dir + "taken.html").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}
