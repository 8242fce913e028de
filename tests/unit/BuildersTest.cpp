#include <iterator>
#include <string>

#include "tests/unit/TestSupport.h"
#include "ui/ViewButtons.h"

namespace {

const std::string kHeadlineUrl = std::string(kNews) + "/n?bypass=lamp&m=other&v=headline&pn=1";
const std::string kHeadlineHeader = "<p><font size=\"3\" color=\"red\">\xC4\xBF\xC7\xB0\xD7\xEE\xD0\xC2\xCE\xC5</font></p>";
const std::string kCategoryMarker = "<!--50\xCC\xF5\xD7\xEE\xD0\xC2\xD0\xC2\xCE\xC5";  // <!--50条最新新闻
const std::string kHotUrl = std::string(kHot) + "/buzz.php?p=top10";
const std::string kMarquee = "<marquee onmousemove=\"stop()\" onmouseout=\"start()\" scrollamount=3>";

std::string Repeat(int n, const std::function<std::string(int)>& item) {
    std::string out;
    for (int i = 0; i < n; ++i) out += item(i);
    return out;
}

std::string HeadlineItem(int i) {
    return "<li> &#8226;<a href=\"http://n.test/" + std::to_string(i) + "\">T" + std::to_string(i) +
           "</a> <span>12:0" + std::to_string(i % 10) + "</span>\n</li>\n";
}

std::string ExpectedHeadline(int i) {
    return "<a href=\"http://n.test/" + std::to_string(i) + "\">T" + std::to_string(i) + "</a> <span>12:0" +
           std::to_string(i % 10) + "</span>\n</li<p>";  // "</span>" and five more bytes
}

class Builders : public GrabberTest {};

}  // namespace

TEST_F(Builders, HeadlinePage) {
    struct Case {
        const char* name;
        std::string page;
        std::string items;
    };
    const Case cases[] = {
        {"no bullet", "<html><li>x</li></html>", ""},
        {"three items", "<ul>" + Repeat(3, HeadlineItem) + "</ul>",
         ExpectedHeadline(0) + ExpectedHeadline(1) + ExpectedHeadline(2)},
        {"all of 120 items", Repeat(120, HeadlineItem), Repeat(120, ExpectedHeadline)},
        {"span near the end", "<li> &#8226;<a href=\"http://a\">A</span>12",
         "<a href=\"http://a\">A</span>12<p>"},
        {"bullet without link ends the list", HeadlineItem(0) + "<li> &#8226; no link here",
         ExpectedHeadline(0)},
        {"link without span ends the list", HeadlineItem(0) + "<li> &#8226;<a href=\"http://b\">B</a>",
         ExpectedHeadline(0)},
        {"bullet without own link takes the next", "<li> &#8226;<li> &#8226;" + HeadlineItem(7).substr(12),
         ExpectedHeadline(7)},
    };
    for (const Case& c : cases) {
        Serve(kHeadlineUrl, c.page);
        Run(HeadlineView(context));
        EXPECT_EQ(PageFile("SearchTopNewshtml.html"), kHeadlineHeader + c.items) << c.name;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(Builders, FailedHeadlineDownloadWritesTheHeaderAlone) {
    Run(HeadlineView(context));
    EXPECT_EQ(messages, (std::vector<std::string>{"CInternetException", "fail"}));
    EXPECT_EQ(PageFile("SearchTopNewshtml.html"), kHeadlineHeader);
    EXPECT_EQ(kHeadlineHeader.size(), 51u);
}

TEST_F(Builders, CategoryPages) {
    auto link = [](int i) { return "<a href=\"http://c.test/" + std::to_string(i) + "\">C" + std::to_string(i) + "</a> "; };
    auto expected = [](int i) { return "<a href=\"http://c.test/" + std::to_string(i) + "\">C" + std::to_string(i) + "<p>"; };
    const std::string url = std::string(kNews) + "/n?cmd=4&class=civilnews&pn=1&from=tab";
    const std::string header = "<p><font size=\"3\" color=\"red\">\xD7\xEE\xD0\xC2\xB9\xFA\xC4\xDA\xD0\xC2\xCE\xC5</font></p>";
    struct Case {
        const char* name;
        std::string page;
        std::string items;
    };
    const Case cases[] = {
        {"links before the marker are not taken", link(900) + kCategoryMarker + "-->" + Repeat(12, link),
         Repeat(12, expected)},
        {"at most 50 of 80", kCategoryMarker + Repeat(80, link), Repeat(50, expected)},
        {"no marker", Repeat(20, link), ""},
        {"link without close ends the list", kCategoryMarker + link(1) + "<a href=\"http://x\">open", expected(1)},
    };
    for (const Case& c : cases) {
        Serve(url, c.page);
        Run(CategoryView(context, *FindCategory("civilnews")));
        EXPECT_EQ(PageFile("SearchTopNewshtml.html"), header + c.items) << c.name;
    }
}

TEST_F(Builders, EveryCategoryAsksForItsAddressAndTitle) {
    struct Case {
        const char* cls;
        int button;
        int icon;
        const char* query;
        const char* title;
    };
    // In the order of the buttons on the screen.
    const Case cases[] = {
        {"civilnews", 1061, 144, "class=civilnews&pn=1&from=tab", "最新国内新闻"},
        {"internews", 1060, 141, "class=internews&pn=1&from=tab", "最新国际新闻"},
        {"mil", 1063, 145, "class=mil&pn=1&from=tab", "最新军事新闻"},
        {"finannews", 1062, 140, "class=finannews&pn=1&from=tab", "最新财经新闻"},
        {"internet", 1065, 146, "class=internet&pn=1&from=tabb", "最新互联网新闻"},
        {"housenews", 1064, 143, "class=housenews&pn=1&from=tab", "最新房产新闻"},
        {"autonews", 1067, 138, "class=autonews&pn=1&from=tab", "最新汽车新闻"},
        {"sportnews", 1066, 149, "class=sportnews&pn=1&from=tab", "最新体育新闻"},
        {"enternews", 1069, 139, "class=enternews&pn=1&from=tab", "最新娱乐新闻"},
        {"gamenews", 1068, 142, "class=gamenews&pn=1&from=tab", "最新游戏新闻"},
        {"edunews", 1071, 137, "class=edunews&pn=1&from=tab", "最新教育新闻"},
        {"technnews", 1070, 147, "class=technnews&pn=1&from=tab", "最新科技新闻"},
        {"socianews", 1072, 148, "class=socianews&pn=1&from=tab", "最新社会新闻"},
    };
    ASSERT_EQ(std::size(kCategories), std::size(cases));
    ASSERT_EQ(std::size(kCategoryButtons), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_STREQ(kCategories[i].cls, c.cls) << "row " << i;
        EXPECT_STREQ(kCategoryButtons[i].cls, c.cls) << "button " << i;
        EXPECT_EQ(kCategoryButtons[i].icon, c.icon) << c.cls;
        const CategoryRow* category = CategoryOfButton(c.button);
        ASSERT_NE(category, nullptr) << c.cls;
        EXPECT_EQ(category, FindCategory(c.cls)) << c.cls;
        const std::string url = std::string(kNews) + "/n?cmd=4&" + c.query;
        Serve(url, kCategoryMarker + "<a href=\"http://z\">Z</a>");
        requests.clear();
        Run(CategoryView(context, *category));
        EXPECT_EQ(requests, std::vector<std::string>{url});
        EXPECT_EQ(PageFile("SearchTopNewshtml.html"),
                  std::string("<p><font size=\"3\" color=\"red\">") + c.title + "</font></p><a href=\"http://z\">Z<p>");
    }
}

TEST_F(Builders, HotKeyPage) {
    auto cell = [](int i) {
        return "<tr><td class=\"key\"><a href=\"http://s.test/?w=" + std::to_string(i) + "\" target=\"_blank\">K" +
               std::to_string(i) + "</a></td></tr>\n";
    };
    auto item = [](int i) {
        return "<a href=\"http://s.test/?w=" + std::to_string(i) + "\" target=\"_blank\"><font size=2 color=red>K" +
               std::to_string(i) + "</FONT></a>    ";
    };
    struct Case {
        const char* name;
        std::string page;
        std::string items;
    };
    const Case cases[] = {
        {"no cell", "<table></table>", ""},
        {"ten", Repeat(10, cell), Repeat(10, item)},
        {"31 of 40", Repeat(40, cell), Repeat(31, item)},
        {"cell without _blank ends", cell(0) + "<td class=\"key\"><a href=\"x\">y</a>", item(0)},
        {"text without < ends", cell(0) + "<td class=\"key\"><a href=\"x\" target=\"_blank\">tail", item(0)},
    };
    for (const Case& c : cases) {
        Serve(kHotUrl, c.page);
        Run(HotKeyView(context));
        EXPECT_EQ(PageFile("HotKey.html"), kMarquee + c.items + "</marquee>") << c.name;
    }
}

TEST_F(Builders, PortalPages) {
    const std::string sinaHeader = "<p><font size=\"3\" color=\"red\">\xD0\xC2\xC0\xCB\xCD\xB7\xCC\xF5\xD0\xC2\xCE\xC5</font></p>";
    const std::string qqHeader = "<p><font size=\"3\" color=\"red\">\xCC\xDA\xD1\xB8\xCD\xB7\xCC\xF5\xD0\xC2\xCE\xC5</font></p>";
    const std::string ifengHeader = "<p><font size=\"3\" color=\"red\">\xB7\xEF\xBB\xCB\xCD\xB7\xCC\xF5\xD0\xC2\xCE\xC5</font></p>";
    const std::string sinaBlock = "<!--\xC3\xBF\xD0\xD0\xB2\xBB\xB3\xAC\xB9\xFD" "25.5\xB8\xF6\xD7\xD6-->";
    auto sinaItem = [](int i) { return "<li><a href=\"http://s/" + std::to_string(i) + "\">S" + std::to_string(i) + "</a></li>"; };
    auto sinaOut = [](int i) { return "<a href=\"http://s/" + std::to_string(i) + "\">S" + std::to_string(i) + "<p>"; };
    struct Case {
        const char* name;
        Portal portal;
        std::string url;
        std::string page;
        std::string expected;
    };
    const Case cases[] = {
        {"sina 16 of 20", Portal::Sina, "http://sina.test", sinaBlock + Repeat(20, sinaItem), sinaHeader + Repeat(16, sinaOut)},
        {"sina 3", Portal::Sina, "http://sina.test", sinaItem(99) + sinaBlock + Repeat(3, sinaItem),
         sinaHeader + Repeat(3, sinaOut)},
        {"sina without block", Portal::Sina, "http://sina.test", Repeat(3, sinaItem), sinaHeader},
        {"tencent keeps .htm and inserts target", Portal::Tencent, "http://qq.test",
         "<div id=\"NewsInfo\"><a href=\"http://q/a.htm\" class=\"b\">A</a><a href=\"http://q/b.html\">B</a>",
         qqHeader + "<a href=\"http://q/a.htm target=\"_blank\"\" class=\"b\">A</a><p>" +
             "<a href=\"http://q/b.htm target=\"_blank\"l\">B</a><p>"},
        {"phoenix from utf-8", Portal::Phoenix, "http://ifeng.test",
         "<!-- snapshots www:start --><p><a href=\"http://f/1\">\xE5\x8C\x97\xE4\xBA\xAC</a></p>",
         ifengHeader + "<a href=\"http://f/1\">\xB1\xB1\xBE\xA9<p>"},
        {"netease drops byte before > and three after", Portal::NetEase, "http://163.test/",
         "<h3 class=\"main-title\"><a href=\"http://w/1\" >\n  Title</a></h3>",
         "<a href=\"http://w/1\" target=\"_blank\">Title</a><p>"},
        {"netease without block is empty", Portal::NetEase, "http://163.test/", "<a href=\"x\">y</a>", ""},
    };
    for (const Case& c : cases) {
        Serve(c.url, c.page);
        Run(PortalView(context, c.portal));
        EXPECT_EQ(PageFile("SearchTopNewshtml.html"), c.expected) << c.name;
    }
}

TEST_F(Builders, TencentLimitIs31) {
    auto link = [](int i) { return "<a href=\"http://q/" + std::to_string(i) + ".htm\">T</a>"; };
    Serve("http://qq.test", "<div id=\"NewsInfo\">" + Repeat(40, link));
    Run(PortalView(context, Portal::Tencent));
    const std::string file = PageFile("SearchTopNewshtml.html");
    size_t count = 0;
    for (size_t at = file.find("<p>", 10); at != std::string::npos; at = file.find("<p>", at + 1)) ++count;
    EXPECT_EQ(count, 31u);
}

TEST(Catalog, PortalsByToolNameAndWindowLabel) {
    struct Case {
        const char* name;
        Portal portal;
        int label;
    };
    const Case cases[] = {
        {"sina", Portal::Sina, 1054},
        {"tencent", Portal::Tencent, 1055},
        {"phoenix", Portal::Phoenix, 1056},
        {"netease", Portal::NetEase, 1057},
    };
    ASSERT_EQ(std::size(kPortals), std::size(cases));
    ASSERT_EQ(std::size(kPortalButtons), std::size(cases));
    for (const Case& c : cases) {
        const PortalRow* row = FindPortal(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->portal, c.portal) << c.name;
        EXPECT_EQ(PortalOfButton(c.label), row) << c.name;
        EXPECT_EQ(&PortalOf(c.portal), row) << c.name;
    }
    // Names and buttons of nothing in the tables.
    EXPECT_EQ(FindPortal("163"), nullptr);
    EXPECT_EQ(FindPortal("Sina"), nullptr);
    EXPECT_EQ(PortalOfButton(1058), nullptr);
    EXPECT_EQ(FindCategory("sina"), nullptr);
    EXPECT_EQ(FindCategory(""), nullptr);
    EXPECT_EQ(CategoryOfButton(1073), nullptr);
    EXPECT_EQ(CategoryOfButton(1054), nullptr);
}
