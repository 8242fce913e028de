#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Charset.h"
#include "news/HotBoard.h"

namespace {

std::vector<std::string> Words(const HotBoard& board) {
    std::vector<std::string> words;
    for (const HotKeyword& keyword : board.keywords) words.push_back(keyword.word);
    return words;
}

std::string Entries(int count) {
    std::string entries;
    for (int i = 0; i < count; ++i)
        entries += (i ? "," : "") + std::string(u8R"({"word":"w)") + std::to_string(i) + u8R"(","url":"https://e.test/)" +
                   std::to_string(i) + "\"}";
    return entries;
}

}  // namespace

TEST(HotBoard, ReadsTheBoard) {
    // As the board answers: & in addresses as \u0026, a pinned entry first.
    const std::string body = u8R"j({"success":true,"data":{"cards":[{"component":"hotList",
      "topContent":[{"word":"置顶 新闻","url":"https://www.baidu.com/s?wd=%E7%BD%AE\u0026sa=fyb","hotScore":"9"}],
      "content":[{"word":"天气 预报","query":"天气预报","url":"https://m.baidu.com/s?word=x\u0026sa=fyb_news"},
                 {"query":"只有查询","url":"javascript:alert(1)"},
                 {"word":"  ","query":"空词用查询","appUrl":"baiduboxapp://x"},
                 {"word":"置顶 新闻","url":"https://dup.test/"},
                 {"word":42},
                 "not an entry",
                 {"word":"无链接"}]}]}})j";
    const HotBoard board = ParseHotBoard(body);
    EXPECT_EQ(board.status, HotBoardStatus::Ok);
    const std::vector<std::string> words = {u8"置顶 新闻", u8"天气 预报", u8"只有查询", u8"空词用查询", u8"无链接"};
    EXPECT_EQ(Words(board), words);
    ASSERT_EQ(board.keywords.size(), 5u);
    EXPECT_EQ(board.keywords[0].link, "https://www.baidu.com/s?wd=%E7%BD%AE&sa=fyb");
    EXPECT_EQ(board.keywords[1].link, "https://m.baidu.com/s?word=x&sa=fyb_news");
    EXPECT_EQ(board.keywords[2].link, "");  // not a web address
    EXPECT_EQ(board.keywords[3].link, "");
    EXPECT_EQ(board.keywords[4].link, "");
}

TEST(HotBoard, Limits) {
    const HotBoard many = ParseHotBoard(u8R"({"data":{"cards":[{"content":[)" + Entries(50) + "]}]}}");
    EXPECT_EQ(many.status, HotBoardStatus::Ok);
    ASSERT_EQ(many.keywords.size(), kMostHotKeywords);
    EXPECT_EQ(many.keywords.back().word, "w30");
    EXPECT_EQ(many.keywords.back().link, "https://e.test/30");

    const std::string longWord(300, 'x');
    const HotBoard longOnes = ParseHotBoard(u8R"({"data":{"cards":[{"content":[{"word":")" + longWord +
                                            u8R"("},{"word":"ok","url":"http://)" + std::string(3000, 'a') + "\"}]}]}}");
    ASSERT_EQ(longOnes.keywords.size(), 1u);
    EXPECT_EQ(longOnes.keywords[0].word, "ok");
    EXPECT_EQ(longOnes.keywords[0].link, "");
}

TEST(HotBoard, Status) {
    const struct {
        const char* name;
        std::string body;
        HotBoardStatus status;
    } cases[] = {
        {"empty", "", HotBoardStatus::Unreadable},
        {"an HTML page", "<html><body>busy</body></html>", HotBoardStatus::Unreadable},
        {"too deep", u8R"({"data":{"cards":)" + std::string(70, '[') + std::string(70, ']') + "}}", HotBoardStatus::Unreadable},
        {"no data", u8R"({"success":false,"error":{"code":1}})", HotBoardStatus::NoKeywords},
        {"cards not an array", u8R"({"data":{"cards":{"content":[]}}})", HotBoardStatus::NoKeywords},
        {"no content", u8R"({"data":{"cards":[{"component":"hotList"}]}})", HotBoardStatus::NoKeywords},
        {"empty words only", u8R"({"data":{"cards":[{"content":[{"word":""},{"query":" "}]}]}})", HotBoardStatus::NoKeywords},
    };
    for (const auto& c : cases) {
        const HotBoard board = ParseHotBoard(c.body);
        EXPECT_EQ(board.status, c.status) << c.name;
        EXPECT_TRUE(board.keywords.empty()) << c.name;
    }
}

TEST(HotBoard, TickerPage) {
    const std::vector<HotKeyword> keywords = {
        {u8"天气", "https://s.test/?a=1&b=\"2\""},
        {u8"<b>粗</b> & 😀", ""},
        {u8"旧链接", "ftp://x.test/"},
    };
    EXPECT_EQ(HotKeyPageHtml(keywords).str(),
              "<marquee onmousemove=\"stop()\" onmouseout=\"start()\" scrollamount=3>"
              "<a href=\"https://s.test/?a=1&amp;b=&quot;2&quot;\" target=\"_blank\"><font size=2 color=red>天气</FONT></a>    "
              "<font size=2 color=red>&lt;b&gt;粗&lt;/b&gt; &amp; &#128512;</FONT>    "
              "<font size=2 color=red>旧链接</FONT>    "
              "</marquee>");
    EXPECT_EQ(HotKeyPageHtml({}).str(), "<marquee onmousemove=\"stop()\" onmouseout=\"start()\" scrollamount=3></marquee>");
}

TEST(HotBoard, KeywordTextInGbkWithReferences) {
    const struct {
        const char* name;
        std::string utf8;
        std::string gbk;
    } cases[] = {
        {"ASCII", "a-1 b", "a-1 b"},
        {"markup characters", "<a href=\"x\">&</a>", "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"},
        {"Chinese", u8"北京天气", "北京天气"},
        {"outside the code page", u8"한국 ₩", "&#54620;&#44397; &#8361;"},
        {"above the basic plane", u8"a😀b", "a&#128512;b"},
        {"a stray continuation byte", "a\x80" "b", "a&#65533;b"},
        {"a sequence cut short", "a\xE5\x8C", "a&#65533;&#65533;"},
        {"an overlong form", "\xC0\xAF", "&#65533;&#65533;"},
        {"an encoded surrogate", "\xED\xA0\x80", "&#65533;&#65533;&#65533;"},
        {"a zero byte", std::string("a\0b", 3), "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(charset::Utf8ToGbkHtml(c.utf8).str(), c.gbk) << c.name;
}
