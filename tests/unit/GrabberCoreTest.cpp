#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/Profile.h"
#include "tests/unit/TestSupport.h"

namespace {

class GrabberCore : public EngineTest {};

std::vector<unsigned char> StoredCount() {
    std::vector<unsigned char> data;
    profile::GetBinary("NewsCount", "NewsCountItem", &data);
    return data;
}

}  // namespace

TEST_F(GrabberCore, FirstRunStoresTheDefaultCount) {
    CNewsGrabber grabber;
    EXPECT_EQ(grabber.GetNewsCount(), 10);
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
        CNewsGrabber grabber;
        EXPECT_EQ(grabber.GetNewsCount(), c.expected);
        EXPECT_EQ(ReadNewsCount(), c.expected);
        EXPECT_EQ(StoredCount(), c.stored) << "the constructor rewrote a stored value";
    }
}

TEST_F(GrabberCore, SetNewsCountLeavesTheStoredValue) {
    CNewsGrabber grabber;
    grabber.SetNewsCount(40);
    EXPECT_EQ(grabber.GetNewsCount(), 40);
    EXPECT_EQ(ReadNewsCount(), 10);
}

TEST_F(GrabberCore, FailedDownloadsTellTheUserAndGiveEmptyText) {
    FailOpen("http://down.test/");
    FailBody("http://cut.test/", "<html><body>half a pa");
    CNewsGrabber grabber;
    for (const char* url : {"http://down.test/", "http://cut.test/"}) {
        messages.clear();
        EXPECT_EQ(Bytes(grabber.FetchPage(url)), "") << url;
        EXPECT_EQ(messages, (std::vector<std::string>{"CInternetException", "fail"})) << url;
    }
}

TEST_F(GrabberCore, ErrorPagesAreReadLikeAnyPage) {
    Serve("http://ok.test/", "<html>\r\n404 \xCE\xB4\xD5\xD2\xB5\xBD\r\n</html>");
    CNewsGrabber grabber;
    EXPECT_EQ(Bytes(grabber.FetchPage("http://ok.test/")), "<html>\n404 \xCE\xB4\xD5\xD2\xB5\xBD\n</html>");
    EXPECT_TRUE(messages.empty());
}

TEST_F(GrabberCore, PageFileIsTheExactBytesAndReplacesTheOldOne) {
    CNewsGrabber grabber;
    grabber.SetOutputDir(m_dir.c_str());
    ASSERT_TRUE(grabber.WritePageFile("page.html", std::string(5000, 'x').c_str()));
    const std::string text("<p>\xB1\xB1\xBE\xA9</p>\0tail", 16);
    ASSERT_TRUE(grabber.WritePageFile("page.html", CString(text.data(), static_cast<int>(text.size()))));
    EXPECT_EQ(PageFile("page.html"), text);
    std::vector<std::string> entries = DirectoryEntries(m_dir);
    EXPECT_EQ(entries.size(), 2u) << "a temporary file was left behind";  // page.html and profile
}

TEST_F(GrabberCore, UnwritablePageFileIsReportedAndKeepsTheOldFile) {
    CNewsGrabber grabber;
    grabber.SetOutputDir((m_dir + "missing/").c_str());
    EXPECT_FALSE(grabber.WritePageFile("page.html", "text"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(m_dir + "missing/page.html"), std::string::npos) << messages[0];

    // A directory in the file's place cannot be replaced: the old content stays.
    grabber.SetOutputDir(m_dir.c_str());
    ::mkdir((m_dir + "taken.html").c_str(), 0755);
    EXPECT_FALSE(grabber.WritePageFile("taken.html", "new"));
    struct stat info {};
    ASSERT_EQ(::stat((m_dir + "taken.html").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}
