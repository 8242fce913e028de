// Feed text: references decoded once, markup removed, blanks collapsed;
// links resolved; dates read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "feed/FeedDate.h"
#include "feed/FeedText.h"
#include "feed/FeedTextStore.h"
#include "feed/FeedUrl.h"

TEST(FeedText, PlainText) {
    struct Case {
        const char* raw;
        bool markup;
        const char* text;
    };
    const Case cases[] = {
        {"a&nbsp;b&mdash;c", false, u8"a b—c"},
        {"&#20013;&#x6587;&#20013", false, u8"中文中"},
        {"&#150;&#0;&#xD800;&#1114112;", false, u8"–\uFFFD\uFFFD\uFFFD"},  // windows-1252, none, surrogate, too large
        {"AT&T &unknown; & &amp", false, "AT&T &unknown; & &"},
        {"&amp;lt;b&amp;gt;", true, "&lt;b&gt;"},
        {"&ampx &copy=1", false, "&ampx &copy=1"},
        {"&lt;p&gt;x&lt;/p&gt;&lt;p&gt;y", true, "x y"},
        {"<b>bold</b>text", true, "boldtext"},
        {"1 < 2 and 3 > 2", true, "1 < 2 and 3 > 2"},
        {"a<!-- hidden -->b<?php x ?>c", true, "abc"},
        {"x<script type=\"a>b\">s()</script>y<STYLE>p{}</STYLE>z", true, "xyz"},
        {"x<iframe src=y>inner</iframe>y<img src=\"a.png\" alt='>'>z", true, "xyz"},
        {"keep<script>never closed", true, "keep"},
        {"cut <a href=\"x", true, "cut"},
        {"<b>not markup</b>", false, "<b>not markup</b>"},
        {"  a \t\r\n b\xC2\xA0\xC2\xA0" "c\xE3\x80\x80 ", false, "a b c"},
        {"a\x01\x1F" "b\xC2\x85" "c", false, "abc"},
    };
    // All the texts in one store, each read back after the rest were added.
    FeedTextStore store;
    std::vector<std::string_view> stored;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(feed::PlainText(c.raw, c.markup), c.text);
        stored.push_back(feed::PlainText(c.raw, c.markup, &store));
    }
    for (size_t k = 0; k < stored.size(); ++k) EXPECT_EQ(stored[k], cases[k].text) << cases[k].raw;
}

// Texts small and larger than a block, added until the store has taken
// many blocks: every view still holds its text.
TEST(FeedText, StoreKeepsEveryTextInPlace) {
    FeedTextStore store;
    std::vector<std::string> texts;
    std::vector<std::string_view> views;
    for (size_t k = 0; k < 4000; ++k) {
        const size_t length = k % 500 == 499 ? 100000 + k : k % 97;
        texts.push_back(std::string(length, static_cast<char>('a' + k % 26)) + std::to_string(k));
        views.push_back(store.Add(texts.back()));
    }
    views.push_back(store.Add(""));
    texts.push_back("");
    for (size_t k = 0; k < texts.size(); ++k) ASSERT_EQ(views[k], texts[k]) << k;
}

TEST(FeedText, ResolveLink) {
    struct Case {
        const char* base;
        const char* reference;
        const char* link;
    };
    const Case cases[] = {
        {"http://a.example/b/c/d.xml", "http://x.example/y", "http://x.example/y"},
        {"http://a.example/b/c/d.xml", "HTTPS://x.example", "https://x.example/"},
        {"http://a.example/b/c/d.xml", "e.html", "http://a.example/b/c/e.html"},
        {"http://a.example/b/c/d.xml", "../e.html?q=1#f", "http://a.example/b/e.html?q=1#f"},
        {"http://a.example/b/c/d.xml", "/e/./f/../g", "http://a.example/e/g"},
        {"https://a.example/b/c/d.xml", "//cdn.example/x", "https://cdn.example/x"},
        {"http://a.example/b?x=1#old", "?y=2", "http://a.example/b?y=2"},
        {"http://a.example/b?x=1#old", "#new", "http://a.example/b?x=1#new"},
        {"http://a.example/", "  http://a.example/\n  wrapped  ", "http://a.example/wrapped"},
        {"http://a.example/", u8"中文 page", "http://a.example/%E4%B8%AD%E6%96%87%20page"},
        {"http://a.example/", "javascript:alert(1)", ""},
        {"http://a.example/", "file:///etc/passwd", ""},
        {"http://a.example/", "mailto:x@example.com", ""},
        {"http://a.example/", "http://", ""},
        {"http://a.example/", "", ""},
        {"file:///feeds/a.xml", "b.html", ""},
        {"", "b.html", ""},
        // Absolute addresses that look finished but are not.
        {"", "http://x.example/a/./b/../c", "http://x.example/a/c"},
        {"", "http://x.example?q=1", "http://x.example/?q=1"},
        {"", "https://x.example/a\"b", "https://x.example/a%22b"},
        {"", "http://@x.example/", ""},
        {"", "http://x.example/a/b?c=/./d", "http://x.example/a/b?c=/./d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
        EXPECT_EQ(feed::ResolveLink(c.base, c.reference), c.link);
    }
}

TEST(FeedDate, Formats) {
    struct Case {
        const char* text;
        long long seconds;  // -1: unreadable
    };
    const long long kDay = 1537228800;  // 2018-09-18 00:00 UTC
    const Case cases[] = {
        {"Tue, 18 Sep 2018 14:38:10 GMT", kDay + 52690},
        {"Tue, 18 Sep 2018 14:38:10 +0800", kDay + 23890},
        {"18 Sep 2018 14:38 UT", kDay + 52680},
        {"Tue, 18 Sep 18 14:38:10 EST", kDay + 52690 + 5 * 3600},
        {"Tue, 18 Sep 2018 14:38:10 PDT", kDay + 52690 + 7 * 3600},
        {"Tuesday, 18 September 2018 14:38:10 -0130", kDay + 52690 + 5400},
        {"Tue, 18 Sep 2018 14:38:10 +0800 (CST)", kDay + 23890},
        {"Tue, 18 Sep 2018 14:38:10 XYZ", kDay + 52690},
        {"2018-09-18T14:38:10Z", kDay + 52690},
        {"2018-09-18T14:38:10.123456+08:00", kDay + 23890},
        {"2018-09-18T14:38+0800", kDay + 23880},
        {"2018-09-18t14:38:10-05:30", kDay + 52690 + 19800},
        {"2018-09-18 14:38:10", kDay + 23890},
        {"2005-5-28 16:05:36", 1117267536},
        {"2018/09/18 14:38:10", kDay + 23890},
        {"2018-09-18", kDay - 28800},
        {"  2018-09-18T14:38:10Z \n", kDay + 52690},
        {"2020-02-29T00:00:00Z", 1582934400},
        {"2019-02-29T00:00:00Z", -1},
        {"2018-13-01", -1},
        {"2018-09-18T25:00:00Z", -1},
        {"2018-09-18T14:38:10+0800junk", -1},
        {"Tue, 32 Sep 2018 14:38:10 GMT", -1},
        {"Tue, 18 Foo 2018 14:38:10 GMT", -1},
        {"yesterday", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<long long> seconds = feed::ParseFeedDate(c.text);
        if (c.seconds < 0)
            EXPECT_FALSE(seconds);
        else
            EXPECT_EQ(seconds, c.seconds);
    }
}

TEST(FeedDate, ChinaTime) {
    EXPECT_EQ(feed::FormatChinaTime(1537228800), "2018-09-18 08:00");
    EXPECT_EQ(feed::FormatChinaTime(1537228800 + 16 * 3600 - 60), "2018-09-18 23:59");
    EXPECT_EQ(feed::FormatChinaTime(1537228800 + 16 * 3600), "2018-09-19 00:00");
    EXPECT_EQ(feed::FormatChinaTime(-28800 - 60), "1969-12-31 23:59");
    // Years of fewer and of more than four digits.
    EXPECT_EQ(feed::FormatChinaTime(-30628742100), "0999-06-01 00:05");
    EXPECT_EQ(feed::FormatChinaTime(253402271940), "9999-12-31 23:59");
    EXPECT_EQ(feed::FormatChinaTime(253402272000), "10000-01-01 00:00");
}

// A page's writer keeps the day's date between items: every time, in any
// order, still reads as it does alone.
TEST(FeedDate, OneWriterForManyTimesWritesEachAsAlone) {
    const long long times[] = {1537228800, 1537228800 + 59, 1537228800 + 16 * 3600 - 60, 1537228800 + 16 * 3600,
                               1537228800 + 16 * 3600 - 1, -28800, -28800 - 60, -28800 - 86400, 253402271940,
                               253402272000, 253402272000 + 3600, -30628742100, 1537228800};
    feed::ChinaTimeWriter writer;
    std::string all, expected;
    for (const long long t : times) {
        writer.Append(t, &all);
        all += '|';
        expected += feed::FormatChinaTime(t) + '|';
    }
    EXPECT_EQ(all, expected);
}
