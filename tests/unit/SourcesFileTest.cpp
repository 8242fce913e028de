// The sources file: its syntax, its messages, the keyword in addresses, and
// the store that reads it again when it changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/File.h"
#include "base/UserDirectories.h"
#include "news/SourcesFile.h"
#include "news/SourcesLocation.h"
#include "news/SourcesStore.h"
#include "tests/unit/TestSupport.h"

namespace {

std::vector<std::string> Texts(const std::vector<CString>& messages) {
    std::vector<std::string> texts;
    for (const CString& message : messages) texts.push_back(message.str());
    return texts;
}

// Messages are code page 936: the expected ones are written the same way.
std::string Line(int number, const char* text) {
    return std::string("sources.ini 第 ") + std::to_string(number) + " 行：" + text;
}

}  // namespace

TEST(SourcesFile, ReadsSectionsKeysAndDefaults) {
    const std::string text =
        "\xEF\xBB\xBF; comment\n"
        "# another comment\n"
        "\n"
        "[Headline]\r\n"
        "  URL = https://a.example/rss.xml  \r\n"
        "url=http://b.example/feed\n"
        "Refresh = 30\n"
        "charset = GB2312\n"
        "[ category.MIL ]\n"
        "url = https://mil.example/rss\n"
        "[hotkey]\n"
        "url = https://hot.example/api?x=1&y=2\n"
        "format = Board\n"
        "[search]\n"
        "url = https://s.example/?q={kw}\n";
    std::vector<CString> messages;
    const SourcesFile file = SourcesFile::Parse(text, "sources.ini", &messages);
    EXPECT_TRUE(messages.empty()) << Texts(messages).front();

    const SourceSection* headline = file.Find("headline");
    ASSERT_NE(headline, nullptr);
    EXPECT_TRUE(headline->present);
    EXPECT_EQ(headline->urls, (std::vector<std::string>{"https://a.example/rss.xml", "http://b.example/feed"}));
    EXPECT_EQ(headline->format, "feed");
    EXPECT_EQ(headline->refreshMinutes, 30);
    EXPECT_EQ(headline->charset, "gb2312");

    const SourceSection* mil = file.Find("category.mil");
    ASSERT_NE(mil, nullptr);
    EXPECT_EQ(mil->urls, std::vector<std::string>{"https://mil.example/rss"});
    EXPECT_EQ(mil->refreshMinutes, 15);
    EXPECT_EQ(mil->charset, "");
    EXPECT_EQ(file.Find("hotkey")->format, "board");
    EXPECT_EQ(file.Find("search")->urls, std::vector<std::string>{"https://s.example/?q={kw}"});

    // Known but absent sections carry their defaults; unknown names have none.
    const SourceSection* weather = file.Find("weather");
    ASSERT_NE(weather, nullptr);
    EXPECT_FALSE(weather->present);
    EXPECT_TRUE(weather->urls.empty());
    EXPECT_EQ(weather->format, "open-meteo");
    EXPECT_EQ(file.Find("areacode")->format, "table");
    EXPECT_FALSE(file.Find("portal.sina")->present);
    EXPECT_EQ(file.Find("category.nosuch"), nullptr);
    EXPECT_EQ(file.Find("Headline"), nullptr);
}

TEST(SourcesFile, ReportsEachBadLineByNumberAndKeepsTheRest) {
    const std::string text =
        "url = https://early.example/\n"      // 1: before any section
        "[headline]\n"                         // 2
        "url = https://ok.example/1\n"         // 3
        "this line has no equals sign\n"       // 4
        "foo = bar\n"                          // 5
        "refresh = -1\n"                       // 6
        "refresh = ten\n"                      // 7
        "format = board\n"                     // 8: not for headline
        "url = ftp://files.example/x\n"        // 9
        "charset = a b\n"                      // 10
        "url = https://ok.example/2\n"         // 11
        "[nosuch]\n"                           // 12
        "url = https://ignored.example/\n"     // 13: in the unknown section
        "[weather\n"                           // 14
        "[weather]\n"                          // 15
        "format = feed\n"                      // 16
        "= value\n"                            // 17
        "[portal.sina]\n";                     // 18: no url, and no message: its page says so
    std::vector<CString> messages;
    const SourcesFile file = SourcesFile::Parse(text, "sources.ini", &messages);
    const std::vector<std::string> expected = {
        Line(1, "键 url 不在任何节内"),
        Line(4, "无法识别的行：this line has no equals sign"),
        Line(5, "未知的键 foo"),
        Line(6, "refresh 应为不小于 0 的整数（分钟）：-1"),
        Line(7, "refresh 应为不小于 0 的整数（分钟）：ten"),
        Line(8, "[headline] 不能用格式 board"),
        Line(9, "url 不是 http:// 或 https:// 地址：ftp://files.example/x"),
        Line(10, "charset 的值无效：a b"),
        Line(12, "未知的节 [nosuch]"),
        Line(14, "无法识别的行：[weather"),
        Line(16, "[weather] 不能用格式 feed"),
        Line(17, "无法识别的行：= value"),
        Line(15, "[weather] 没有 url"),
    };
    EXPECT_EQ(Texts(messages), expected);
    const SourceSection* headline = file.Find("headline");
    EXPECT_EQ(headline->urls, (std::vector<std::string>{"https://ok.example/1", "https://ok.example/2"}));
    EXPECT_EQ(headline->refreshMinutes, 15);
    EXPECT_EQ(headline->format, "feed");
    EXPECT_EQ(file.Find("weather")->format, "open-meteo");
    EXPECT_TRUE(file.Find("portal.sina")->present);
}

TEST(SourcesFile, ReadsAFileThatIsNotUtf8AsGbk) {
    // Notepad's "ANSI" on a Chinese system: 新闻 and 关键字 in GBK.
    const std::string gbk =
        "; \xD0\xC2\xCE\xC5\r\n"
        "[search]\r\n"
        "url = https://s.example/?q={kw}&tag=\xB9\xD8\xBC\xFC\xD7\xD6\r\n"
        "bad \xD0\xC2\xCE\xC5\r\n";
    std::vector<CString> messages;
    const SourcesFile file = SourcesFile::Parse(gbk, "sources.ini", &messages);
    EXPECT_EQ(file.Find("search")->urls,
              std::vector<std::string>{"https://s.example/?q={kw}&tag=\xE5\x85\xB3\xE9\x94\xAE\xE5\xAD\x97"});
    // The line's text comes back in the message as the user wrote it.
    EXPECT_EQ(Texts(messages), std::vector<std::string>{Line(4, "无法识别的行：bad 新闻")});
}

TEST(SourcesFile, ExpandsTheKeywordAsUtf8PercentForm) {
    struct Case {
        const char* url;
        const char* keyword;
        const char* expanded;
    };
    const Case cases[] = {
        {"https://s.example/?q={kw}", "\xE5\x8C\x97\xE4\xBA\xAC", "https://s.example/?q=%E5%8C%97%E4%BA%AC"},
        {"https://s.example/{kw}/x?q={kw}", "a b", "https://s.example/a%20b/x?q=a%20b"},
        {"https://s.example/?q={kw}", "A-z_0.9~&=+/%?#", "https://s.example/?q=A-z_0.9~%26%3D%2B%2F%25%3F%23"},
        {"https://s.example/?q={kw}", "", "https://s.example/?q="},
        {"https://s.example/?q={KW}&{kw", "x", "https://s.example/?q={KW}&{kw"},
        {"{kw}{kw}", "{kw}", "%7Bkw%7D%7Bkw%7D"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandKeyword(c.url, c.keyword), c.expanded) << c.url << " " << c.keyword;
}

class SourcesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantrel-sources-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/sources.ini";
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    void Write(const std::string& text) {
        CString error;
        ASSERT_TRUE(WriteWholeFile(m_path.c_str(), CString(text), &error)) << error.c_str();
    }
    std::string m_dir, m_path;
};

TEST_F(SourcesStoreTest, ReportsABadLineOnceAndReadsAgainAfterAChange) {
    SourcesStore store(m_path.c_str());
    std::vector<CString> messages;
    // No file: no sections, no message.
    EXPECT_FALSE(store.Current(&messages)->Find("headline")->present);
    EXPECT_TRUE(messages.empty());

    Write("[headline]\nurl = https://a.example/\nfoo = 1\n");
    EXPECT_EQ(store.Current(&messages)->Find("headline")->urls, std::vector<std::string>{"https://a.example/"});
    EXPECT_EQ(Texts(messages), std::vector<std::string>{Line(3, "未知的键 foo")});
    messages.clear();
    // Unchanged: the same parse, and no message again.
    const auto first = store.Current(&messages);
    EXPECT_EQ(store.Current(&messages), first);
    EXPECT_TRUE(messages.empty());

    // A change of size is seen at once.
    Write("[headline]\nurl = https://b.example/feed\n");
    EXPECT_EQ(store.Current(&messages)->Find("headline")->urls, std::vector<std::string>{"https://b.example/feed"});
    EXPECT_TRUE(messages.empty());
    // The same size, another modification time.
    Write("[headline]\nurl = https://c.example/feed\n");
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, m_path.c_str(), times, 0), 0);
    EXPECT_EQ(store.Current(&messages)->Find("headline")->urls, std::vector<std::string>{"https://c.example/feed"});

    // Gone again: back to no sections.
    ASSERT_EQ(::unlink(m_path.c_str()), 0);
    EXPECT_FALSE(store.Current(&messages)->Find("headline")->present);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SourcesStoreTest, AFileThatCannotBeReadIsReportedOnce) {
    Write(std::string(2 << 20, ';'));  // past what a sources file may hold
    SourcesStore store(m_path.c_str());
    std::vector<CString> messages;
    EXPECT_FALSE(store.Current(&messages)->Find("headline")->present);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].str().rfind("无法读取 " + m_path + "：", 0), 0u) << messages[0].str();
    store.Current(&messages);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SourcesStoreTest, TheUsersOwnFileComesBeforeTheOneBesideTheProgram) {
    ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    EXPECT_EQ(UserConfigDirectory().str(), m_dir + "/vantrel");
    EXPECT_EQ(DefaultSourcesPath().str(), ExecutableDirectory().str() + "/sources.ini");
    ASSERT_TRUE(MakeDirectories((m_dir + "/vantrel").c_str()));
    CString error;
    ASSERT_TRUE(WriteWholeFile((m_dir + "/vantrel/sources.ini").c_str(), "[headline]\n", &error));
    EXPECT_EQ(DefaultSourcesPath().str(), m_dir + "/vantrel/sources.ini");

    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(UserCacheDirectory().str(), "/home/someone/.cache/vantrel");
    ::setenv("HOME", savedHome.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", m_dir.c_str(), 1);
    EXPECT_EQ(UserCacheDirectory().str(), m_dir + "/vantrel");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CACHE_HOME");
}
