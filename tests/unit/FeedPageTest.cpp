// Merging feeds, the page file a feed view writes, and the status messages.
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/Charset.h"
#include "base/File.h"
#include "feed/FeedMerge.h"
#include "feed/FeedMessages.h"
#include "feed/FeedPage.h"
#include "feed/FeedText.h"
#include "tests/unit/TestSupport.h"

namespace {

FeedItem Item(const std::string& title, const std::string& link, std::optional<long long> published = std::nullopt,
              const std::string& source = "") {
    return FeedItem(FeedItemTexts{title, link, "", source, published});
}

std::vector<std::string> Titles(const std::vector<FeedItem>& items) {
    std::vector<std::string> titles;
    for (const FeedItem& item : items) titles.emplace_back(item.title());
    return titles;
}

}  // namespace

TEST(FeedMerge, NewestFirstOnePerLinkUndatedKeepPlace) {
    const std::vector<std::vector<FeedItem>> feeds = {
        {Item("a-lead", "http://a/0"), Item("a5", "http://a/5", 500), Item("a-after5", "http://a/u"), Item("a1", "http://a/1", 100)},
        {Item("b4", "http://b/4", 400), Item("b-dup-a5", "http://a/5", 450), Item("b-same-story", "http://b/other", 500),
         Item("b-nolink", "", 300), Item("b-nolink2", "", 300)},
        {Item("c-undated1", "http://c/1"), Item("c-undated2", "http://c/2")},
    };
    const std::vector<std::string> expected = {
        "a-lead", "a5", "a-after5", "b-same-story", "b4", "b-nolink", "b-nolink2", "a1", "c-undated1", "c-undated2",
    };
    EXPECT_EQ(Titles(MergeFeeds(feeds)), expected);
    // The newer of two items with one link stays, whichever feed has it.
    const std::vector<std::vector<FeedItem>> swapped = {{Item("old", "http://x/1", 100)}, {Item("new", "http://x/1", 200)}};
    EXPECT_EQ(Titles(MergeFeeds(swapped)), std::vector<std::string>{"new"});
    EXPECT_TRUE(MergeFeeds({}).empty());
}

// Many items with tied dates, links repeated within and across feeds,
// undated runs and empty feeds: the merge keeps the same items in the same
// order as sorting every item by its date and keeping the first per link.
TEST(FeedMerge, ManyItemsMatchSortingThenDroppingRepeatedLinks) {
    struct Generated {
        size_t count;
        int dateEvery;   // every how many items one has a date (0: none)
        int linkModulo;  // links repeat with this period (0: no link)
    };
    const Generated shapes[] = {{0, 1, 1}, {700, 3, 250}, {1, 0, 0}, {500, 1, 97}, {300, 0, 40}, {0, 0, 0}, {900, 5, 0}};
    std::vector<std::vector<FeedItem>> feeds;
    struct Expected {
        long long date;
        std::string title;
        std::string link;
    };
    std::vector<Expected> reference;
    for (size_t f = 0; f < sizeof shapes / sizeof shapes[0]; ++f) {
        const Generated& shape = shapes[f];
        std::vector<FeedItem> feed;
        std::vector<size_t> undatedRun;  // reference positions of leading undated items
        std::optional<long long> before;
        for (size_t k = 0; k < shape.count; ++k) {
            const std::string title = std::to_string(f) + "-" + std::to_string(k);
            const std::string link =
                shape.linkModulo ? "http://x/" + std::to_string((k * 7 + f) % static_cast<size_t>(shape.linkModulo)) : "";
            std::optional<long long> date;
            if (shape.dateEvery && k % static_cast<size_t>(shape.dateEvery) == 0) date = static_cast<long long>((k * 37) % 50);
            feed.push_back(Item(title, link, date));
            if (date) before = date;
            if (!before) undatedRun.push_back(reference.size());
            reference.push_back({before ? *before : std::numeric_limits<long long>::min(), title, link});
            if (date)
                for (const size_t at : undatedRun) reference[at].date = *date;
            if (date) undatedRun.clear();
        }
        feeds.push_back(std::move(feed));
    }
    std::stable_sort(reference.begin(), reference.end(), [](const Expected& a, const Expected& b) { return a.date > b.date; });
    std::vector<std::string> expected;
    std::vector<std::string> seen;
    for (const Expected& item : reference) {
        if (!item.link.empty() && std::find(seen.begin(), seen.end(), item.link) != seen.end()) continue;
        if (!item.link.empty()) seen.push_back(item.link);
        expected.push_back(item.title + " " + item.link);
    }
    std::vector<std::string> merged;
    for (const FeedItem& item : MergeFeeds(feeds)) merged.push_back(std::string(item.title()) + " " + std::string(item.link()));
    EXPECT_EQ(merged, expected);
}

TEST(FeedPage, Layout) {
    FeedPageLayout layout;
    layout.header = "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>";
    layout.notice = "更新失败，以下是 12月13日 08:30 取得的新闻 <x>";
    const std::vector<FeedItem> items = {
        Item(u8"朱镕基 & <谈话> \"喆\"", "http://a.example/1?x=1&y=\"2\"", 1797121800, u8"新华社"),
        Item(u8"无链接 😀 ₩", "", std::nullopt, ""),
        Item("", "http://a.example/3"),
        Item("beyond the limit", "http://a.example/4"),
    };
    layout.itemLimit = 3;
    const std::string page = Bytes(FeedPageText(layout, items));
    const std::string expected = std::string("<!-- saved from url=(0014)about:internet -->\r\n") +
        "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>\r\n"
        "<p><font size=\"2\" color=\"#C00000\">更新失败，以下是 12月13日 08:30 取得的新闻 &lt;x&gt;</font></p>\r\n"
        "<a href=\"http://a.example/1?x=1&amp;y=&quot;2&quot;\" target=\"_blank\">朱镕基 &amp; &lt;谈话&gt; &quot;喆&quot;</a>"
        " <font size=\"2\" color=\"gray\">新华社 2026-12-13 08:30</font><p>\r\n"
        "无链接 &#128512; &#8361;<p>\r\n"
        "<a href=\"http://a.example/3\" target=\"_blank\">http://a.example/3</a><p>\r\n";
    EXPECT_EQ(page, expected);

    layout.itemLimit = 0;
    layout.notice = "";
    const std::string all = Bytes(FeedPageText(layout, items));
    EXPECT_NE(all.find("beyond the limit"), std::string::npos);
    EXPECT_EQ(all.find("C00000"), std::string::npos);
}

TEST(FeedPage, WritesThroughReplacementFile) {
    const std::string dir = ::testing::TempDir() + "feedpage";
    ASSERT_TRUE(MakeDirectories(dir.c_str()));
    FeedPageLayout layout;
    layout.header = "<p>h</p>";
    const std::vector<FeedItem> items = {Item("t", "http://a.example/1")};
    CString error;
    ASSERT_TRUE(WriteFeedPage((dir + "/page.htm").c_str(), layout, items, &error));
    EXPECT_EQ(ReadWholeFile(dir + "/page.htm"), Bytes(FeedPageText(layout, items)));
    EXPECT_FALSE(WriteFeedPage((dir + "/missing/page.htm").c_str(), layout, items, &error));
    EXPECT_FALSE(error.IsEmpty());
}

// A page far longer than one run of conversion, also cut by the item
// limit: the same bytes as each item's own page put together, in the file
// as in memory.
TEST(FeedPage, LongPageIsTheItemsInTurn) {
    FeedPageLayout layout;
    layout.header = "<p>h</p>";
    std::vector<FeedItem> items;
    for (int k = 0; k < 5000; ++k)
        items.push_back(Item(u8"标题 \U0001F600 ₩ & " + std::to_string(k), "http://a.example/" + std::to_string(k), 1797121800 + k,
                             k % 3 ? u8"来源" : ""));
    const std::string head = Bytes(FeedPageText(layout, {}));
    std::string expected = head;
    for (const FeedItem& item : items) expected += Bytes(FeedPageText(layout, {item})).substr(head.size());
    const std::string page = Bytes(FeedPageText(layout, items));
    ASSERT_GT(page.size(), 256u * 1024);
    EXPECT_TRUE(page == expected);
    const std::string dir = ::testing::TempDir() + "feedpagelong";
    ASSERT_TRUE(MakeDirectories(dir.c_str()));
    CString error;
    ASSERT_TRUE(WriteFeedPage((dir + "/page.htm").c_str(), layout, items, &error));
    EXPECT_TRUE(ReadWholeFile(dir + "/page.htm") == expected);

    layout.itemLimit = 4000;
    std::string limited = head;
    for (size_t k = 0; k < layout.itemLimit; ++k) limited += Bytes(FeedPageText(layout, {items[k]})).substr(head.size());
    EXPECT_TRUE(Bytes(FeedPageText(layout, items)) == limited);
}

TEST(FeedMessages, OnePerProblem) {
    const CString address = "http://feed.example/rss";
    EXPECT_TRUE(FeedProblemMessage(FeedStatus::Complete, address).IsEmpty());
    EXPECT_EQ(FeedProblemMessage(FeedStatus::NotAFeed, address), CString("新闻源不是 RSS 或 Atom 文档：") + address);
    EXPECT_EQ(FeedProblemMessage(FeedStatus::Partial, address), CString("新闻源的文档不完整，只显示了出错之前的新闻：") + address);
    EXPECT_EQ(FeedProblemMessage(FeedStatus::Empty, address), CString("新闻源没有新闻：") + address);
    EXPECT_EQ(FeedProblemMessage(FeedStatus::Unreadable, address), CString("新闻源的文档无法读取：") + address);
}

TEST(Charset, DecodeToUtf8) {
    struct Case {
        const char* label;
        std::string bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {"gb2312", "\xD6\xEC\xE9\x46\xBB\xF9", u8"朱镕基"},
        {" \"GBK\" ", "\x86\xB4", u8"喆"},
        {"x-gbk", "a\x81", u8"a\uFFFD"},                   // cut short at the end
        {"cp936", "\xFF\xFFz", u8"\uFFFD\uFFFDz"},         // invalid, then on
        {"big5", "\xA5\x78\xC6\x57", u8"台灣"},
        {"gb18030", "\x95\x32\x82\x36", u8"𠀀"},
        {"utf-8", "\xEF\xBB\xBF" "a\xE4\xB8\xAD\xC0\x80\xED\xA0\x80", u8"a中\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"utf-16le", std::string("\xFF\xFE\x2D\x4E\x3D\xD8\x00\xDE", 8), u8"中😀"},
        {"utf-16be", std::string("\x4E\x2D\xD8\x00", 4), u8"中\uFFFD"},
        {"iso-8859-1", "caf\xE9 \x80", u8"café €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string utf8 = "untouched";
        ASSERT_TRUE(charset::DecodeToUtf8(c.label, c.bytes.data(), c.bytes.size(), &utf8));
        EXPECT_EQ(utf8, c.utf8);
    }
    std::string utf8 = "untouched";
    EXPECT_FALSE(charset::DecodeToUtf8("x-no-such-set", "a", 1, &utf8));
    EXPECT_EQ(utf8, "untouched");
    EXPECT_FALSE(charset::DecodeToUtf8("", "a", 1, &utf8));
}

TEST(Charset, Utf8ToGbkHtml) {
    EXPECT_EQ(Bytes(charset::Utf8ToGbkHtml(u8"朱镕基 <a href=\"x\">&'")), "朱镕基 &lt;a href=&quot;x&quot;&gt;&amp;&#39;");
    EXPECT_EQ(Bytes(charset::Utf8ToGbkHtml(u8"\U0001F600\u20A9ü中")), "&#128512;&#8361;ü中");
    EXPECT_EQ(Bytes(charset::Utf8ToGbkHtml("plain ascii")), "plain ascii");
    EXPECT_EQ(Bytes(charset::Utf8ToGbkHtml("bad \xFF byte")), "bad &#65533; byte");
    EXPECT_EQ(Bytes(charset::Utf8ToGbkWithReferences(u8"<b>中</b>\U0001F600")), "<b>中</b>&#128512;");
}

// The page writer's one-pass escaping and conversion gives what escaping
// first and converting after gives, for every character: ASCII with the
// escaped ones and the zero byte, the whole BMP but the surrogates, a few
// beyond it and the tag characters that are left out.
TEST(Charset, OnePassGbkHtmlMatchesEscapingThenConverting) {
    std::string text;
    for (uint32_t c = 0; c < 0x110000; c = c < 0xFFFF ? c + 1 : c + 0x1FFF) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        feed::AppendUtf8(c, &text);
        if (c % 64 == 0) text += "&<>\"'";
    }
    feed::AppendUtf8(0xE0041, &text);
    text += std::string("a\0b", 3);
    std::string escaped;
    charset::AppendHtmlEscaped(text, &escaped);
    const std::string expected = charset::Utf8ToGbkWithReferences(escaped).str();
    std::string oneStep;
    charset::AppendWellFormedGbkHtml(text, &oneStep);
    EXPECT_TRUE(oneStep == expected) << "the two differ";  // megabytes: not printed
    EXPECT_TRUE(charset::Utf8ToGbkHtml(text).str() == expected);
}

// Long plain ASCII runs (links) are copied blocks at a time: a byte that
// needs a reference, a character beyond ASCII or a zero byte stops a run
// wherever it lies in a block, and a run longer than any buffer, after
// Chinese text that fills part of one, still comes out whole.
TEST(Charset, OnePassGbkHtmlStopsAsciiRunsAtEveryByteThatNeedsIt) {
    const std::string stoppers[] = {"&", "<", ">", "\"", "'", std::string(1, '\0'), "\xE6\x96\xB0", "\xC2\xA0"};
    std::vector<std::string> texts;
    for (const std::string& stop : stoppers)
        for (size_t at = 0; at < 40; ++at)
            for (const size_t length : {at + 1, at + 17, size_t{64}})
                texts.push_back(std::string(at, 'a') + stop + std::string(length - at, 'b'));
    texts.push_back("\xE6\x96\xB0\xE9\x97\xBB" + std::string(10000, 'x') + "&" + std::string(5000, 'y'));
    std::string chinese;
    for (int k = 0; k < 1500; ++k) chinese += "\xE6\x96\xB0";
    texts.push_back(chinese + std::string(4090, 'z') + "<" + chinese);
    for (const std::string& text : texts) {
        std::string escaped;
        charset::AppendHtmlEscaped(text, &escaped);
        std::string oneStep = "kept ";
        charset::AppendWellFormedGbkHtml(text, &oneStep);
        EXPECT_TRUE(oneStep == "kept " + charset::Utf8ToGbkWithReferences(escaped).str())
            << text.size() << " bytes, first stop at " << text.find_first_not_of('a');
    }
}

// Every character the way iconv's GBK encoder writes it, each one it has no
// code for as a reference: the page's converter reads iconv out into a table.
TEST(Charset, GbkAsIconvWritesIt) {
    std::vector<uint32_t> values;
    for (uint32_t value = 1; value < 0x10000; ++value)
        if (value < 0xD800 || value > 0xDFFF) values.push_back(value);
    for (const uint32_t value : {0x10000u, 0x20000u, 0x2A6D6u, 0xE0000u, 0xE0001u, 0xE007Fu, 0xE0080u, 0x10FFFFu})
        values.push_back(value);
    iconv_t encoder = iconv_open("GBK", "UTF-8");
    ASSERT_NE(encoder, reinterpret_cast<iconv_t>(-1));
    std::string text, expected;
    for (const uint32_t value : values) {
        std::string one;
        feed::AppendUtf8(value, &one);
        text += one;
        char* in = one.data();
        size_t inLeft = one.size();
        char bytes[16];
        char* out = bytes;
        size_t outLeft = sizeof bytes;
        if (iconv(encoder, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            char reference[16];
            std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(value));
            expected += reference;
        } else {
            expected.append(bytes, sizeof bytes - outLeft);
        }
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(encoder);
    EXPECT_EQ(Bytes(charset::Utf8ToGbkWithReferences(text)), expected);
}
