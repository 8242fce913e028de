// The Windows charset conversions behind the feed reader: named code pages
// through MultiByteToWideChar, UTF-8 to code page 936 with references.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/Charset.h"
#include "feed/ReadFeed.h"

TEST(WinFeedCharset, DecodeToUtf8) {
    struct Case {
        const char* label;
        std::string bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {"gb2312", "\xD6\xEC\xE9\x46\xBB\xF9", u8"朱镕基"},
        {"x-gbk", "\x86\xB4z\x81", u8"喆z\uFFFD"},
        {"cp936", "a\xFF\xFF" "b", u8"a\uFFFD\uFFFDb"},
        {"big5", "\xA5\x78\xC6\x57", u8"台灣"},
        {"iso-8859-1", "caf\xE9", u8"café"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string utf8;
        ASSERT_TRUE(charset::DecodeToUtf8(c.label, c.bytes.data(), c.bytes.size(), &utf8));
        EXPECT_EQ(utf8, c.utf8);
    }
    std::string utf8 = "untouched";
    EXPECT_FALSE(charset::DecodeToUtf8("x-no-such-set", "a", 1, &utf8));
    EXPECT_EQ(utf8, "untouched");
}

TEST(WinFeedCharset, Gb18030FourByteSequence) {
    // U+20000 between two GBK characters. Without code page 54936 (Wine)
    // the sequence is one U+FFFD and the text around it stays.
    const std::string bytes = "\xD6\xD0\x95\x32\x82\x36\xCE\xC4";
    std::string utf8;
    ASSERT_TRUE(charset::DecodeToUtf8("gb18030", bytes.data(), bytes.size(), &utf8));
    EXPECT_EQ(utf8, IsValidCodePage(54936) ? u8"中\U00020000文" : u8"中\uFFFD文");
}

TEST(WinFeedCharset, Utf8ToGbkHtml) {
    // Code page 936 by name, whatever the ANSI code page.
    EXPECT_EQ(charset::Utf8ToGbkHtml(u8"朱镕基 <&> \U0001F600\u20A9").str(), "\xD6\xEC\xE9\x46\xBB\xF9 &lt;&amp;&gt; &#128512;&#8361;");
    EXPECT_EQ(charset::Utf8ToGbkHtml("bad \xFF").str(), "bad &#65533;");
}

TEST(WinFeedCharset, GbkFeedRead) {
    const std::string feed = "<?xml version=\"1.0\" encoding=\"gb2312\"?><rss version=\"2.0\"><channel><title>x</title>"
                             "<item><title>\xD6\xEC\xE9\x46\xBB\xF9</title><link>/a.html</link></item></channel></rss>";
    FeedReadOptions options;
    options.baseUrl = "http://feed.example/rss.xml";
    const Feed read = ReadFeed(feed.data(), feed.size(), options);
    ASSERT_EQ(read.status, FeedStatus::Complete);
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_EQ(read.items[0].title(), u8"朱镕基");
    EXPECT_EQ(read.items[0].link(), "http://feed.example/a.html");
}
