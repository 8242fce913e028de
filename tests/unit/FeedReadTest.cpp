// Feed documents of each format and fault, read from small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "feed/FeedMerge.h"
#include "feed/ReadFeed.h"

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(VANTREL_FIXTURES) + "/feeds/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Feed Read(const std::string& bytes, const FeedReadOptions& options = {}) {
    return ReadFeed(bytes.data(), bytes.size(), options);
}

Feed ReadFixture(const std::string& name, const std::string& baseUrl = "http://news.example.cn/feed/rss.xml") {
    FeedReadOptions options;
    options.baseUrl = baseUrl;
    return Read(Fixture(name), options);
}

}  // namespace

// Each document's status, item count, and the first item's title and link.
TEST(FeedRead, FormatsAndFaults) {
    struct Case {
        const char* file;
        FeedStatus status;
        size_t items;
        const char* feedTitle;
        const char* firstTitle;
        const char* firstLink;
    };
    const Case cases[] = {
        {"rss2.xml", FeedStatus::Complete, 4, u8"示例 新闻", u8"CDATA 标题 — 一", "http://news.example.cn/a/1.html"},
        {"atom10.xml", FeedStatus::Complete, 2, u8"Atom 示例", u8"强调 标题", "http://blog.example.org/2018/posts/1.html"},
        {"atom03.xml", FeedStatus::Complete, 1, "Atom 0.3", u8"旧格式", "http://old.example.com/1"},
        {"rdf.xml", FeedStatus::Complete, 2, u8"RDF 示例", u8"第一条", "http://rdf.example.net/1"},
        {"gb2312.xml", FeedStatus::Complete, 1, u8"中文", u8"朱镕基 喆", "http://g.example/1"},
        {"big5.xml", FeedStatus::Complete, 1, u8"繁體", u8"臺灣新聞", "http://b.example/1"},
        {"bom.xml", FeedStatus::Complete, 1, "BOM", u8"带字节序标记", "http://bom.example/1"},
        {"lying.xml", FeedStatus::Complete, 1, u8"谎称", u8"其实是国标码", "http://lie.example/1"},
        {"gb18030.xml", FeedStatus::Complete, 1, "GB18030", u8"四字节𠀀字", "http://g18.example/1"},
        {"truncated.xml", FeedStatus::Partial, 2, "T", u8"一", "http://t.example/1"},
        {"empty.xml", FeedStatus::Empty, 0, u8"空", nullptr, nullptr},
        {"html.html", FeedStatus::NotAFeed, 0, "", nullptr, nullptr},
        {"doctype.xml", FeedStatus::Complete, 1, "&lol3;", "&lol3;", "http://d.example/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Feed feed = ReadFixture(c.file);
        EXPECT_EQ(feed.status, c.status);
        ASSERT_EQ(feed.items.size(), c.items);
        EXPECT_EQ(feed.title, c.feedTitle);
        if (c.items == 0) continue;
        EXPECT_EQ(feed.items[0].title(), c.firstTitle);
        EXPECT_EQ(feed.items[0].link(), c.firstLink);
    }
}

TEST(FeedRead, RssEntitiesMarkupAndLinks) {
    const Feed feed = ReadFixture("rss2.xml");
    ASSERT_EQ(feed.items.size(), 4u);
    // CDATA markup: tags, img and script gone; &nbsp; a blank.
    EXPECT_EQ(feed.items[0].description(), u8"第一段 文字 结束");
    EXPECT_EQ(feed.items[0].source(), u8"新华社");
    EXPECT_EQ(feed.items[0].published(), 1537252690);
    // A bare & stays, named entities decode; escaped markup with style and
    // iframe goes; a relative link resolves against the feed's address.
    EXPECT_EQ(feed.items[1].title(), u8"Tom & Jerry & friends “引号”…");
    EXPECT_EQ(feed.items[1].description(), u8"粗体 正文");
    EXPECT_EQ(feed.items[1].link(), "http://news.example.cn/a/2.html");
    EXPECT_EQ(feed.items[1].published(), 1537250400);
    // Escaped twice: shown as what was escaped once more. javascript: is
    // dropped and the permalink guid stands in.
    EXPECT_EQ(feed.items[2].title(), "AT&amp;T &lt;b&gt; twice");
    EXPECT_EQ(feed.items[2].link(), "http://news.example.cn/a/3.html");
    EXPECT_FALSE(feed.items[2].published());
    // file: dropped, a guid that is no permalink is no link; CDATA script gone.
    EXPECT_EQ(feed.items[3].title(), u8"No link at all · end");
    EXPECT_EQ(feed.items[3].link(), "");
    EXPECT_FALSE(feed.items[3].published());
}

TEST(FeedRead, AtomTextConstructsBaseAndDates) {
    const Feed feed = ReadFixture("atom10.xml");
    ASSERT_EQ(feed.items.size(), 2u);
    EXPECT_EQ(feed.items[0].description(), u8"摘要粗");
    EXPECT_EQ(feed.items[0].source(), u8"来源博客");
    EXPECT_EQ(feed.items[0].published(), 1537252690);  // published wins over updated
    // type="text": a decoded '<' is text, not markup.
    EXPECT_EQ(feed.items[1].title(), "a <b> is text");
    EXPECT_EQ(feed.items[1].link(), "http://other.example.org/x.html?a=1&b=2");
    EXPECT_EQ(feed.items[1].published(), 1537178400);

    const Feed old = ReadFixture("atom03.xml");
    ASSERT_EQ(old.items.size(), 1u);
    EXPECT_EQ(old.items[0].published(), 1083845289);
    EXPECT_EQ(old.items[0].description(), "");  // base64 content is not shown
}

TEST(FeedRead, RdfLinksAndChinaDates) {
    const Feed feed = ReadFixture("rdf.xml");
    ASSERT_EQ(feed.items.size(), 2u);
    EXPECT_EQ(feed.items[0].published(), 1117267536);       // 2005-05-28 16:05:36 +08:00
    EXPECT_EQ(feed.items[1].link(), "http://rdf.example.net/about/2");  // rdf:about stands in
    EXPECT_EQ(feed.items[1].published(), 1537200000);       // 2018-09-18 00:00 +08:00
}

TEST(FeedRead, DoctypeEntitiesAreNeverExpandedOrFetched) {
    const Feed feed = ReadFixture("doctype.xml");
    ASSERT_EQ(feed.items.size(), 1u);
    EXPECT_EQ(feed.items[0].title(), "&lol3;");
    EXPECT_EQ(feed.items[0].description(), "&xxe;");
}

TEST(FeedRead, CharsetChoice) {
    const std::string gbk = Fixture("gb2312.xml");
    // The override wins over the declaration; a wrong one shows U+FFFD, not a failure.
    FeedReadOptions options;
    options.charsetOverride = "big5";
    Feed feed = Read(gbk, options);
    ASSERT_EQ(feed.items.size(), 1u);
    EXPECT_NE(feed.items[0].title(), u8"朱镕基 喆");
    // The HTTP charset wins over the declaration.
    options = FeedReadOptions();
    options.httpCharset = "GBK";
    EXPECT_EQ(Read(gbk, options).items.at(0).title(), u8"朱镕基 喆");
    // An unknown label counts as none.
    options.httpCharset = "x-no-such-set";
    EXPECT_EQ(Read(gbk, options).items.at(0).title(), u8"朱镕基 喆");
    // A UTF-8 override is obeyed even for GBK bytes: replacement characters.
    options = FeedReadOptions();
    options.charsetOverride = "utf-8";
    feed = Read(gbk, options);
    ASSERT_EQ(feed.items.size(), 1u);
    EXPECT_NE(feed.items[0].title().find(u8"\uFFFD"), std::string::npos);
}

TEST(FeedRead, BrokenDocuments) {
    struct Case {
        const char* name;
        std::string bytes;
        FeedStatus status;
        size_t items;
    };
    const std::string head = "<rss version=\"2.0\"><channel><title>x</title>";
    const std::string item = "<item><title>t</title><link>http://x.example/1</link></item>";
    const Case cases[] = {
        {"empty input", "", FeedStatus::Unreadable, 0},
        {"plain text", "hello, world", FeedStatus::Unreadable, 0},
        {"binary", std::string("\x00\x01\x02\xFF", 4), FeedStatus::Unreadable, 0},
        {"other XML", "<note><to>x</to></note>", FeedStatus::NotAFeed, 0},
        {"cut after an item", head + item, FeedStatus::Partial, 1},
        {"cut inside the second item", head + item + "<item><title>t2</title><link>http://x", FeedStatus::Partial, 1},
        {"cut inside the channel", head, FeedStatus::Unreadable, 0},
        {"HTML inside a description", head + item + "<item><title>a</title><description>x<br>y</description></item>" + item +
             "</channel></rss>", FeedStatus::Partial, 1},
        // A text right before the item's end tag: the in-place parse ends
        // the text on that tag's '<'.
        {"broken after an item that ends in text", head + "<item><title>t</title>x</item></rss>", FeedStatus::Partial, 1},
        {"broken inside an item after its text", head + "<item><title>t</title>x</channel>", FeedStatus::Unreadable, 0},
        {"item with nothing in it", head + "<item></item></channel></rss>", FeedStatus::Empty, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Feed feed = Read(c.bytes);
        EXPECT_EQ(feed.status, c.status);
        EXPECT_EQ(feed.items.size(), c.items);
    }
}

// An element's text before, between and after child elements and CDATA
// sections, in document order.
TEST(FeedRead, TextBesideChildElements) {
    struct Case {
        const char* title;
        const char* shown;
    };
    const Case cases[] = {
        {u8"一<b>二</b>三", u8"一二三"},
        {"a<![CDATA[<i>b</i>]]>c", "abc"},
        {u8"前<p>段</p>后", u8"前 段后"},
        {"  <![CDATA[x]]>", "x"},
        {"<![CDATA[x]]>y", "xy"},
        {"x<script>bad()</script>", "x"},
        {"<b>a</b>b<b>c</b>", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Feed feed = Read(std::string("<rss version=\"2.0\"><channel><item><title>") + c.title +
                               "</title><description>" + c.title + "</description></item></channel></rss>");
        ASSERT_EQ(feed.items.size(), 1u);
        EXPECT_EQ(feed.items[0].title(), c.shown);
        EXPECT_EQ(feed.items[0].description(), c.shown);
    }
}

// Without descriptions, only an untitled item keeps one, in every format;
// which items are read and the status stay.
TEST(FeedRead, DescriptionsOnlyWhereNoTitle) {
    const char* const files[] = {"rss2.xml", "atom10.xml", "atom03.xml", "rdf.xml", "truncated.xml", "empty.xml"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        FeedReadOptions options;
        options.baseUrl = "http://news.example.cn/feed/rss.xml";
        const Feed all = Read(Fixture(file), options);
        options.descriptions = false;
        const Feed titled = Read(Fixture(file), options);
        EXPECT_EQ(titled.status, all.status);
        ASSERT_EQ(titled.items.size(), all.items.size());
        for (size_t k = 0; k < all.items.size(); ++k) {
            EXPECT_EQ(titled.items[k].title(), all.items[k].title());
            EXPECT_EQ(titled.items[k].link(), all.items[k].link());
            EXPECT_EQ(titled.items[k].description(), all.items[k].title().empty() ? all.items[k].description() : "");
        }
    }
    const std::string untitled =
        "<rss version=\"2.0\"><channel><item><description>only words</description></item>"
        "<item><title>t</title><description>d</description></item></channel></rss>";
    FeedReadOptions options;
    options.descriptions = false;
    const Feed feed = Read(untitled, options);
    ASSERT_EQ(feed.items.size(), 2u);
    EXPECT_EQ(feed.items[0].description(), "only words");
    EXPECT_EQ(feed.items[1].description(), "");
}

// A document whose parse takes many of the parser's memory blocks, twice
// on one thread: every item read, the last as whole as the first.
TEST(FeedRead, LargeDocumentsReadWhole) {
    std::string text = "<rss version=\"2.0\"><channel><title>big</title>";
    const int kItems = 30000;
    for (int k = 0; k < kItems; ++k)
        text += "<item><title>" + std::string(u8"第") + std::to_string(k) + "</title><link>http://x.example/" +
                std::to_string(k) + "</link><pubDate>Mon, 14 Dec 2026 08:37:00 +0800</pubDate></item>\n";
    text += "</channel></rss>";
    for (int round = 0; round < 2; ++round) {
        const Feed feed = Read(text);
        EXPECT_EQ(feed.status, FeedStatus::Complete);
        ASSERT_EQ(feed.items.size(), static_cast<size_t>(kItems));
        EXPECT_EQ(feed.items.front().title(), u8"第0");
        EXPECT_EQ(feed.items.back().title(), std::string(u8"第") + std::to_string(kItems - 1));
        EXPECT_EQ(feed.items.back().link(), "http://x.example/" + std::to_string(kItems - 1));
        EXPECT_TRUE(feed.items.back().published().has_value());
    }
}

// A feed large enough to be read by two threads gives every item in the
// document's order, each text as a small feed gives it: decoded (a copy),
// collapsed where it lies, links as written or resolved; an empty item is
// left out in either half. An item from the second half outlives the rest.
TEST(FeedRead, LargeFeedsReadInTwoHalvesKeepEveryItemInOrder) {
    const int kItems = 20000;
    std::string text = "<rss version=\"2.0\"><channel><title>big</title>";
    std::vector<std::pair<std::string, std::string>> expected;
    for (int k = 0; k < kItems; ++k) {
        const std::string n = std::to_string(k);
        if (k % 5000 == 4999) {
            text += "<item><pubDate>Mon, 14 Dec 2026 08:37:00 +0800</pubDate></item>\n";
            continue;
        }
        const char* const titles[] = {u8"  第N &amp; x  ", u8"第N\n\t y", u8"第N"};
        std::string title = titles[k % 3];
        title.replace(title.find('N'), 1, n);
        const std::string link = k % 2 == 0 ? "http://x.example/" + n : n + ".html";
        text += "<item><title>" + title + "</title><link>" + link + "</link></item>\n";
        const char* const shown[] = {u8"第N & x", u8"第N y", u8"第N"};
        std::string want = shown[k % 3];
        want.replace(want.find('N'), 1, n);
        expected.emplace_back(want, k % 2 == 0 ? link : "http://news.example.cn/feed/" + link);
    }
    text += "</channel></rss>";
    FeedReadOptions options;
    options.baseUrl = "http://news.example.cn/feed/rss.xml";
    std::optional<FeedItem> last;
    {
        const Feed feed = Read(text, options);
        EXPECT_EQ(feed.status, FeedStatus::Complete);
        ASSERT_EQ(feed.items.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            if (feed.items[k].title() == expected[k].first && feed.items[k].link() == expected[k].second) continue;
            ADD_FAILURE() << "item " << k << ": " << feed.items[k].title() << " " << feed.items[k].link();
            break;
        }
        last = feed.items.back();
    }
    EXPECT_EQ(last->title(), expected.back().first);
    EXPECT_EQ(last->link(), expected.back().second);
}

// Items outlive the feed they were read from, moved or copied into other
// lists and merged with another feed's items.
TEST(FeedRead, ItemsOutliveTheirFeed) {
    std::vector<std::vector<FeedItem>> lists;
    std::vector<FeedItem> copies;
    for (const char* file : {"rss2.xml", "atom10.xml"}) {
        Feed feed = ReadFixture(file);
        ASSERT_FALSE(feed.items.empty());
        copies.push_back(feed.items.front());
        lists.push_back(std::move(feed.items));
    }
    const std::vector<FeedItem> merged = MergeFeeds(std::move(lists));
    std::vector<std::string> titles;
    for (const FeedItem& item : merged) titles.emplace_back(item.title());
    EXPECT_NE(std::find(titles.begin(), titles.end(), u8"CDATA 标题 — 一"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), u8"强调 标题"), titles.end());
    EXPECT_EQ(copies[0].title(), u8"CDATA 标题 — 一");
    EXPECT_EQ(copies[0].link(), "http://news.example.cn/a/1.html");
    EXPECT_EQ(copies[1].title(), u8"强调 标题");
    EXPECT_EQ(copies[1].link(), "http://blog.example.org/2018/posts/1.html");
}
