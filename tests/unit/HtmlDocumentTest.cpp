// The built-in HTML view's model and layout: every page shape the program
// writes, entities, broken and hostile input, and word wrapping with fixed
// metrics. Narrow literals are GBK in this build, like the page files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"
#include "html/HtmlText.h"
#include "tests/support/ParseInPieces.h"

namespace {

using html::BreakKind;
using html::Document;
using html::Item;
using html::ItemKind;

// Wide text (UTF-8) as its code points: "U+D55C U+1F600".
std::string CodePoints(std::string_view utf8) {
    std::string out;
    char buffer[16];
    for (size_t at = 0; at < utf8.size();) {
        std::snprintf(buffer, sizeof buffer, "%sU+%04X", out.empty() ? "" : " ",
                      static_cast<unsigned>(html::NextCodePoint(utf8.data(), utf8.size(), &at)));
        out += buffer;
    }
    return out;
}

// One line per item: text as  T s<size> <rrggbb>[ b][ i][ u][ nobr][ L<link>][ wide] "<text>",
// breaks as P, L or BR with [ indent=<n>][ bullet]; then the links, the
// marquee and whether the input was cut.
std::string Describe(const Document& document) {
    std::string out;
    char buffer[64];
    for (const Item& item : document.items) {
        if (item.kind == ItemKind::Text) {
            const html::TextStyle& style = document.StyleOf(item);
            std::snprintf(buffer, sizeof buffer, "T s%d %06x", style.size, static_cast<unsigned>(style.color));
            out += buffer;
            if (style.bold) out += " b";
            if (style.italic) out += " i";
            if (style.underline) out += " u";
            if (style.nowrap) out += " nobr";
            if (item.link >= 0) out += " L" + std::to_string(item.link);
            if (item.wide) out += " wide";
            out += " \"" + (item.wide ? CodePoints(document.TextOf(item)) : std::string(document.TextOf(item))) + "\"\n";
        } else {
            out += item.breakKind == BreakKind::Paragraph ? "P" : item.breakKind == BreakKind::Line ? "L" : "BR";
            if (item.indent) out += " indent=" + std::to_string(item.indent);
            if (item.bullet) out += " bullet";
            out += "\n";
        }
    }
    for (size_t i = 0; i < document.links.size(); ++i) out += "link" + std::to_string(i) + " " + std::string(document.links[i]) + "\n";
    const html::Marquee& marquee = document.marquee;
    if (marquee.present) {
        out += "marquee amount=" + std::to_string(marquee.scrollAmount) + " delay=" + std::to_string(marquee.scrollDelay);
        if (marquee.stopOnHover) out += " hoverstop";
        if (marquee.startOnLeave) out += " leavestart";
        out += "\n";
    }
    if (document.truncated) out += "truncated\n";
    return out;
}

struct PageCase {
    const char* name;
    std::string page;
    std::string expected;
};

template <size_t N>
std::string WithNuls(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

void ExpectPages(const std::vector<PageCase>& cases) {
    for (const PageCase& c : cases) EXPECT_EQ(Describe(html::Parse(c.page)), c.expected) << c.name;
}

}  // namespace

TEST(HtmlDocument, PageShapesTheProgramWrites) {
    ExpectPages({
        {"headline page: heading, links with mon attribute, source after the link, stray </li>",
         "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>"
         "<a href=\"http://n.cn/1.htm\" target=\"_blank\" mon=\"ct=1&amp;a=1&amp;c=top\">标题一</a> <span>新华网 14:27</span></li><p>"
         "<a href=\"http://n.cn/2.htm\" target=\"_blank\" mon=\"ct=1&amp;a=2\">标题二</a> <span>人民网 14:20</span></li><p>",
         "T s3 ff0000 \"目前最新闻\"\n"
         "P\n"
         "T s3 0000ff u L0 \"标题一\"\n"
         "T s3 000000 \" 新华网 14:27\"\n"
         "P\n"
         "T s3 0000ff u L1 \"标题二\"\n"
         "T s3 000000 \" 人民网 14:20\"\n"
         "link0 http://n.cn/1.htm\n"
         "link1 http://n.cn/2.htm\n"},
        {"headline page of a failed download: the heading alone",
         "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>",
         "T s3 ff0000 \"目前最新闻\"\n"},
        {"category page: every link left open, the next paragraph right after the text",
         "<p><font size=\"3\" color=\"red\">最新国内新闻</font></p>"
         "<a href=\"http://a.cn/1.htm\" target=\"_blank\">北京出台新举措<p>"
         "<a href=\"http://a.cn/2.htm\" target=\"_blank\">江苏今冬首场寒潮<p>",
         "T s3 ff0000 \"最新国内新闻\"\n"
         "P\n"
         "T s3 0000ff u L0 \"北京出台新举措\"\n"
         "P\n"
         "T s3 0000ff u L1 \"江苏今冬首场寒潮\"\n"
         "link0 http://a.cn/1.htm\n"
         "link1 http://a.cn/2.htm\n"},
        {"ticker page: one marquee, red keywords, four blanks between them",
         "<marquee onmousemove=\"stop()\" onmouseout=\"start()\" scrollamount=3>"
         "<a href=\"http://www.baidu.com/baidu?cl=3&tn=SE&wd=%C9%F1\" target=\"_blank\"><font size=2 color=red>神舟七号</FONT></a>    "
         "<a href=\"http://www.baidu.com/baidu?wd=%BD%F0\" target=\"_blank\"><font size=2 color=red>金融危机</FONT></a>    "
         "</marquee>",
         "T s2 ff0000 u L0 \"神舟七号\"\n"
         "T s3 000000 \" \"\n"
         "T s2 ff0000 u L1 \"金融危机\"\n"
         "link0 http://www.baidu.com/baidu?cl=3&tn=SE&wd=%C9%F1\n"
         "link1 http://www.baidu.com/baidu?wd=%BD%F0\n"
         "marquee amount=3 delay=85 hoverstop leavestart\n"},
        {"ticker page without keywords",
         "<marquee onmousemove=\"stop()\" onmouseout=\"start()\" scrollamount=3></marquee>",
         "marquee amount=3 delay=85 hoverstop leavestart\n"},
        {"Sina page",
         "<p><font size=\"3\" color=\"red\">新浪头条新闻</font></p>"
         "<a href=\"http://news.sina.com.cn/c/1.shtml\" target=\"_blank\">墨西哥举行地方选举<p>",
         "T s3 ff0000 \"新浪头条新闻\"\n"
         "P\n"
         "T s3 0000ff u L0 \"墨西哥举行地方选举\"\n"
         "link0 http://news.sina.com.cn/c/1.shtml\n"},
        {"Tencent page: unquoted addresses, and a quoted one that the cut runs into a doubled quote",
         "<p><font size=\"3\" color=\"red\">腾迅头条新闻</font></p>"
         "<a href=http://news.qq.com/a/1.htm target=\"_blank\" class=f14b>沈阳军区</a><p>"
         "<a href=\"http://news.qq.com/a/2.htm target=\"_blank\"\">征途公测</a><p>",
         "T s3 ff0000 \"腾迅头条新闻\"\n"
         "P\n"
         "T s3 0000ff u L0 \"沈阳军区\"\n"
         "P\n"
         "T s3 0000ff u L1 \"征途公测\"\n"
         "link0 http://news.qq.com/a/1.htm\n"
         "link1 http://news.qq.com/a/2.htm target=\n"},
        {"NetEase page: no heading, a stray </b> in every item",
         "<a href=\"http://news.163.com/1.html\" target=\"_blank\">腾讯发布财报</b></a><p>"
         "<a href=\"http://news.163.com/2.html\" target=\"_blank\">重庆写字楼租金</b></a><p>",
         "T s3 0000ff u L0 \"腾讯发布财报\"\n"
         "P\n"
         "T s3 0000ff u L1 \"重庆写字楼租金\"\n"
         "link0 http://news.163.com/1.html\n"
         "link1 http://news.163.com/2.html\n"},
        {"search results, first-page form: a coloured keyword inside the link, the source in <nobr>",
         "<a href=\"http://s.cn/1.htm\" target=\"_blank\"><font color=\"#C60A00\">北京</font>地铁新线</a> "
         "<font color=\"#666666\"><nobr>南方网 2008-12-12 14:26</nobr></font><p>",
         "T s3 c60a00 u L0 \"北京\"\n"
         "T s3 0000ff u L0 \"地铁新线\"\n"
         "T s3 000000 \" \"\n"
         "T s3 666666 nobr \"南方网 2008-12-12 14:26\"\n"
         "link0 http://s.cn/1.htm\n"},
        {"search results, followed-page form: the table cell and the <br> come along",
         "<td class=\"text\"><a href=\"http://s.cn/2.htm\" target=\"_blank\">上海供暖</a> "
         "<font color=\"#666666\"><nobr>光明网 10:35</nobr></font><br><p>"
         "<td class=\"text\"><a href=\"http://s.cn/3.htm\" target=\"_blank\">上海降雪</a> "
         "<font color=\"#666666\"><nobr>京华时报 10:13</nobr></font><br><p>",
         "T s3 0000ff u L0 \"上海供暖\"\n"
         "T s3 000000 \" \"\n"
         "T s3 666666 nobr \"光明网 10:35\"\n"
         "BR\n"
         "P\n"
         "T s3 0000ff u L1 \"上海降雪\"\n"
         "T s3 000000 \" \"\n"
         "T s3 666666 nobr \"京华时报 10:13\"\n"
         "BR\n"
         "link0 http://s.cn/2.htm\n"
         "link1 http://s.cn/3.htm\n"},
        {"start page img.html (CRLF lines)",
         "<p><font size=\"5\" color=\"#1F4E9A\"><b>雁鸣快览</b></font></p>\r\n"
         "<p><font size=\"3\" color=\"#333333\">正在获取最新新闻，请稍候……</font></p>\r\n"
         "<p><font size=\"2\" color=\"#808080\">点击地图上的省份名称，<br>可查看该地区的城市与新闻。</font></p>\r\n",
         "T s5 1f4e9a b \"雁鸣快览\"\n"
         "P\n"
         "T s3 333333 \"正在获取最新新闻，请稍候……\"\n"
         "P\n"
         "T s2 808080 \"点击地图上的省份名称，\"\n"
         "BR\n"
         "T s2 808080 \"可查看该地区的城市与新闻。\"\n"},
        {"empty file", "", ""},
    });
}

TEST(HtmlDocument, MarkupRules) {
    ExpectPages({
        {"blanks collapse, also across tags; none at the start or the end",
         "  a \n\t b  <b> c </b> d  ",
         "T s3 000000 \"a b \"\n"
         "T s3 000000 b \"c \"\n"
         "T s3 000000 \"d\"\n"},
        {"tags and attribute names in any case",
         "<FONT SIZE=5 COLOR=Blue>X</font><B>Y</B>",
         "T s5 0000ff \"X\"\n"
         "T s3 000000 b \"Y\"\n"},
        {"nested fonts restore the outer one",
         "<font color=red>a<font size=5>b</font>c</font>d",
         "T s3 ff0000 \"a\"\n"
         "T s5 ff0000 \"b\"\n"
         "T s3 ff0000 \"c\"\n"
         "T s3 000000 \"d\"\n"},
        {"a link takes its own colour over an outer font; a font inside it wins",
         "<font color=green><a href=u>x</a></font><a href=v><font color=green>y</font></a>",
         "T s3 0000ff u L0 \"x\"\n"
         "T s3 008000 u L1 \"y\"\n"
         "link0 u\n"
         "link1 v\n"},
        {"misnested formatting: elements opened inside stay open",
         "<b>a<i>b</b>c</i>d",
         "T s3 000000 b \"a\"\n"
         "T s3 000000 b i \"b\"\n"
         "T s3 000000 i \"c\"\n"
         "T s3 000000 \"d\"\n"},
        {"font sizes: relative to 3, clamped to 1..7, nonsense ignored",
         "<font size=+2>a</font><font size=-1>b</font><font size=9>c</font><font size=-9>d</font>"
         "<font size=0>e</font><font size=\"x\">f</font>",
         "T s5 000000 \"a\"\n"
         "T s2 000000 \"b\"\n"
         "T s7 000000 \"c\"\n"
         "T s1 000000 \"d\"\n"
         "T s3 000000 \"ef\"\n"},
        {"a new anchor closes the open one; an anchor without href is no link",
         "<a href=1>x<a href=2>y</a>z<a name=top>t</a>",
         "T s3 0000ff u L0 \"x\"\n"
         "T s3 0000ff u L1 \"y\"\n"
         "T s3 000000 \"zt\"\n"
         "link0 1\n"
         "link1 2\n"},
        {"a link that holds no text is not listed",
         "<a href=\"http://empty/\"></a>x",
         "T s3 000000 \"x\"\n"},
        {"line breaks: each <br> counts, </br> too",
         "a<br><br>b</br>c",
         "T s3 000000 \"a\"\n"
         "BR\n"
         "BR\n"
         "T s3 000000 \"b\"\n"
         "BR\n"
         "T s3 000000 \"c\"\n"},
        {"paragraph boundaries collapse, none before the first text",
         "<p>a<p><p></p><div><p>b</div>c",
         "T s3 000000 \"a\"\n"
         "P\n"
         "T s3 000000 \"b\"\n"
         "L\n"
         "T s3 000000 \"c\"\n"},
        {"lists: bullets and indents, nesting, stray </li>",
         "<ul><li>一</li><li>二<ul><li>三</ul></ul>后</li>",
         "P indent=1 bullet\n"
         "T s3 000000 \"一\"\n"
         "L indent=1 bullet\n"
         "T s3 000000 \"二\"\n"
         "L indent=2 bullet\n"
         "T s3 000000 \"三\"\n"
         "P\n"
         "T s3 000000 \"后\"\n"},
        {"a list item outside a list still gets its bullet",
         "x<li>y",
         "T s3 000000 \"x\"\n"
         "L indent=1 bullet\n"
         "T s3 000000 \"y\"\n"},
        {"script, style, title and comments show nothing; an end tag must match the element",
         "<title>标题</title><script>document.write(\"<b>x</b>\")</script><style>p{}</style>A<!-- <b>B</b> -->C"
         "<SCRIPT type=x>var a=\"</scr\"+\"ipt>\";</SCRIPTS></SCRIPT >D<!doctype html><?xml x?>E",
         "T s3 000000 \"ACDE\"\n"},
        {"a '<' that opens no tag is text",
         "a < b <3 x <> y",
         "T s3 000000 \"a < b <3 x <> y\"\n"},
        {"headings are bold paragraphs",
         "x<h1>Big</h1>y",
         "T s3 000000 \"x\"\n"
         "P\n"
         "T s6 000000 b \"Big\"\n"
         "P\n"
         "T s3 000000 \"y\"\n"},
        {"table cells stand apart, rows start lines",
         "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
         "T s3 000000 \"a b\"\n"
         "L\n"
         "T s3 000000 \"c\"\n"},
        {"marquee settings: defaults, and nonsense values",
         "<MARQUEE onMouseOver=\"this.stop()\" onMouseOut=\"this.start()\" scrollamount=\"12\" scrolldelay=10>x</MARQUEE>",
         "T s3 000000 \"x\"\n"
         "marquee amount=12 delay=60 hoverstop leavestart\n"},
        {"marquee without settings neither stops nor restarts itself",
         "<marquee scrollamount=0>x",
         "T s3 000000 \"x\"\n"
         "marquee amount=6 delay=85\n"},
    });
}

TEST(HtmlDocument, Entities) {
    ExpectPages({
        {"named, numeric, the no-break space, characters GBK lacks",
         "&lt;b&gt; &amp; &quot;x&quot; &#65;&#x42; &#8226; &#20013; &#x4E2D; &nbsp;&nbsp;y &copy &unknown; &#0; "
         "&#x110000; &#99999999999999999999; &#151; &#xD800; &#12288;",
         "T s3 000000 \"<b> & \"x\" AB \"\n"
         "T s3 000000 wide \"U+2022\"\n"
         "T s3 000000 \" 中 中   y \"\n"
         "T s3 000000 wide \"U+00A9\"\n"
         "T s3 000000 \" &unknown; ? \"\n"
         "T s3 000000 wide \"U+FFFD\"\n"
         "T s3 000000 \" \"\n"
         "T s3 000000 wide \"U+FFFD\"\n"
         "T s3 000000 \" — ? 　\"\n"},
        {"characters GBK lacks are wide text of their code points, never '?'",
         "标题&#54620;&#44397;&#12354;&#12436; &#131072;x&#128512;<b>&#x1F600;&#x1F44D;&#x1F3FD;</b>",
         "T s3 000000 \"标题\"\n"
         "T s3 000000 wide \"U+D55C U+AD6D\"\n"
         "T s3 000000 \"あ\"\n"  // GBK has the common kana
         "T s3 000000 wide \"U+3094\"\n"
         "T s3 000000 \" \"\n"
         "T s3 000000 wide \"U+20000\"\n"
         "T s3 000000 \"x\"\n"
         "T s3 000000 wide \"U+1F600\"\n"
         "T s3 000000 b wide \"U+1F600 U+1F44D U+1F3FD\"\n"},
        {"wide text in a link is the link's; an attribute value keeps GBK",
         "<a href=\"http://x/&#54620;\">&#54620;</a>",
         "T s3 0000ff u L0 wide \"U+D55C\"\n"
         "link0 http://x/?\n"},
        {"references that are not ones stay text",
         "&; &# &#x; &#a; AT&T a&b",
         "T s3 000000 \"&; &# &#x; &#a; AT&T a&b\"\n"},
        {"a numeric blank collapses like a blank",
         "a&#32;&#10; b",
         "T s3 000000 \"a b\"\n"},
        {"in an attribute a name needs its semicolon",
         "<a href=\"http://x/?a=1&amp;b=2&copy=3&lt=4\">t</a>",
         "T s3 0000ff u L0 \"t\"\n"
         "link0 http://x/?a=1&b=2&copy=3&lt=4\n"},
        {"a reference does not run past the end of an attribute value",
         "<a href=\"http://x/&#\" title=\"&#65\">t</a>",
         "T s3 0000ff u L0 \"t\"\n"
         "link0 http://x/&#\n"},
    });

    struct CodePoint {
        uint32_t codePoint;
        std::string gbk;
    };
    const CodePoint codePoints[] = {
        {0x4E2D, "中"}, {0x41, "A"}, {0x3000, "　"}, {0x2014, "—"}, {0xB7, "·"},
        {0x2022, "?"}, {0xA9, "?"}, {0, "?"}, {0x1F, "?"}, {0xD800, "?"}, {0x110000, "?"}, {0x1F600, "?"},
    };
    for (const CodePoint& c : codePoints) EXPECT_EQ(html::CodePointToGbk(c.codePoint), c.gbk) << std::hex << c.codePoint;
}

TEST(HtmlDocument, BrokenMarkup) {
    ExpectPages({
        {"a tag that never ends is dropped with the rest", "abc<a href=\"x", "T s3 000000 \"abc\"\n"},
        {"an attribute list that never ends", "abc<font color=red", "T s3 000000 \"abc\"\n"},
        {"a comment that never ends", "a<!-- b <b>c", "T s3 000000 \"a\"\n"},
        {"a script that never ends", "a<script>b", "T s3 000000 \"a\"\n"},
        {"'<' at the very end", "a<", "T s3 000000 \"a<\"\n"},
        {"NUL bytes in text, tags and attributes are dropped",
         WithNuls("a\0b<b>c\0</b><font color=\"r\0ed\">d"),
         "T s3 000000 \"ab\"\n"
         "T s3 000000 b \"c\"\n"
         "T s3 ff0000 \"d\"\n"},
        {"a NUL byte inside a tag name makes a tag of no known name",
         WithNuls("<b\0>x</b\0><i>y</i><BlockQuote\0>z"),
         "T s3 000000 \"x\"\n"
         "T s3 000000 i \"y\"\n"
         "T s3 000000 \"z\"\n"},
        {"quotes inside an unquoted value, '>' inside a quoted one",
         "<a href=x\"y title=\"a>b\">t</a>",
         "T s3 0000ff u L0 \"t\"\n"
         "link0 x\"y\n"},
        {"end tags that close nothing", "</font></a></b></ul></li>x", "T s3 000000 \"x\"\n"},
        {"blanks with NUL bytes among them are one blank; a NUL between letters joins them",
         WithNuls(" \0 a \0 b\0c\t\0\n d \0<b>\0 e</b>"),
         "T s3 000000 \"a bc d \"\n"
         "T s3 000000 b \"e\"\n"},
        {"a GBK character whose second byte looks like ASCII stays whole",
         "\xB1\x5C\xB0\x40<b>\xC4\x7C</b>",  // trail bytes '\\', '@', '|'
         "T s3 000000 \"\xB1\x5C\xB0\x40\"\n"
         "T s3 000000 b \"\xC4\x7C\"\n"},
    });
}

TEST(HtmlDocument, HostileInputStaysBounded) {
    const size_t kMegabyte = 1 << 20;
    auto repeat = [&](const std::string& piece) {
        std::string out;
        while (out.size() < kMegabyte) out += piece;
        return out;
    };
    // Limits small enough that 1 MB pages exceed them.
    html::Limits limits;
    limits.maxItems = 20000;
    limits.maxTextBytes = 256 * 1024;

    {  // 1 MB of <b>: nothing shown, the text after it is bold
        const Document document = html::Parse(repeat("<b>") + "x");
        EXPECT_EQ(Describe(document), "T s3 000000 b \"x\"\n");
    }
    {  // deep nesting that is closed again leaves no style behind
        const std::string open = repeat("<font color=red><i>");
        const std::string close = repeat("</i></font>");
        const Document document = html::Parse(open + "a" + close + "b");
        EXPECT_EQ(Describe(document), "T s3 ff0000 i \"a\"\nT s3 000000 \"b\"\n");
    }
    struct Case {
        const char* name;
        std::string page;
    };
    std::string noise;
    uint32_t state = 12345;
    const char alphabet[] = "<>/&#;=\"' \nabp\0\xB1\xA1";
    while (noise.size() < kMegabyte) {
        state = state * 1103515245u + 12345u;
        noise += alphabet[(state >> 16) % (sizeof alphabet - 1)];
        if ((state >> 8) % 97 == 0) noise += "<a href=http://x/>";
        if ((state >> 8) % 89 == 0) noise += "<font size=7 color=#123456>";
    }
    std::string colours;
    for (uint32_t rgb = 0; colours.size() < kMegabyte; ++rgb) {
        char tag[40];
        std::snprintf(tag, sizeof tag, "<font color=#%06x>x</font>", static_cast<unsigned>(rgb));
        colours += tag;
    }
    const Case cases[] = {
        {"1 MB of <br>", repeat("<br>")},
        {"1 MB of Chinese text", repeat("中")},
        {"1 MB of alternating styles", repeat("x<i>y</i>")},
        {"1 MB of links", repeat("<a href=\"http://a/\">x</a>")},
        {"1 MB of ampersands", repeat("&")},
        {"1 MB of entity-like names", repeat("&ampamp&#x;&nbspx")},
        {"1 MB inside an open quote", "<a href=\"" + repeat("x")},
        {"1 MB of NUL", std::string(kMegabyte, '\0')},
        {"1 MB of noise", noise},
        {"1 MB of colours, each new", colours},
    };
    for (const Case& c : cases) {
        const Document document = html::Parse(c.page, limits);
        size_t textBytes = 0;
        for (const Item& item : document.items) {
            // The items' texts are the document's text, in order.
            if (item.kind == ItemKind::Text) {
                EXPECT_EQ(item.textStart, textBytes) << c.name;
            }
            textBytes += item.textLength;
        }
        EXPECT_EQ(textBytes, document.text.size()) << c.name;
        EXPECT_LE(document.items.size(), limits.maxItems) << c.name;
        EXPECT_LE(textBytes, limits.maxTextBytes) << c.name;
        EXPECT_LE(document.links.size(), document.items.size()) << c.name;
        for (const Item& item : document.items) {
            if (item.kind == ItemKind::Text) {
                EXPECT_FALSE(document.TextOf(item).empty()) << c.name;
                EXPECT_EQ(document.TextOf(item).find('\0'), std::string::npos) << c.name;
                EXPECT_LT(item.link, static_cast<int>(document.links.size())) << c.name;
            }
            EXPECT_LT(item.style, document.styles.size()) << c.name;
        }
        EXPECT_LE(document.styles.size(), limits.maxStyles) << c.name;
    }
    // The pages that exceed a limit say so, and show what fits.
    EXPECT_TRUE(html::Parse(repeat("<br>"), limits).truncated);
    EXPECT_TRUE(html::Parse(colours, limits).truncated);
    const Document chinese = html::Parse("x" + repeat("中"), limits);
    EXPECT_TRUE(chinese.truncated);
    ASSERT_EQ(chinese.items.size(), 1u);
    EXPECT_EQ(chinese.TextOf(chinese.items[0]).size(), limits.maxTextBytes - 1);  // whole characters only
    EXPECT_EQ(chinese.TextOf(chinese.items[0]).substr(0, 5), "x中中");
    EXPECT_FALSE(html::Parse(repeat("<b>"), limits).truncated);

    html::Limits small;
    small.maxItems = 5;
    const Document cut = html::Parse("a<br>b<br>c<br>d<br>e", small);
    EXPECT_EQ(Describe(cut), "T s3 000000 \"a\"\nBR\nT s3 000000 \"b\"\nBR\nT s3 000000 \"c\"\ntruncated\n");
}

// The headline page of the 20 MB service page (100,000 links) is read whole
// with the view's own limits; a page cut by a limit says so at its end.
TEST(HtmlDocument, LargePagesWholeAndCutPagesSaySo) {
    const int kLinks = 100000;
    std::string page = "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>";
    for (int i = 0; i < kLinks; ++i)
        page += "<a href=\"http://news.example.cn/2008-12-12/" + std::to_string(i) +
                ".shtml\" target=\"_blank\" mon=\"ct=1&amp;a=1&amp;c=top\">春运火车票预售期调整为二十天 " +
                std::to_string(i) + "</a> <span>新华网 14:27</span></li><p>";
    const Document whole = html::Parse(page);
    EXPECT_FALSE(whole.truncated);
    ASSERT_EQ(whole.links.size(), static_cast<size_t>(kLinks));
    EXPECT_EQ(whole.links.back(), "http://news.example.cn/2008-12-12/" + std::to_string(kLinks - 1) + ".shtml");
    ASSERT_GE(whole.items.size(), 2u);
    EXPECT_EQ(whole.TextOf(whole.items.back()), " 新华网 14:27");
    EXPECT_EQ(whole.TextOf(whole.items[whole.items.size() - 2]), "春运火车票预售期调整为二十天 " + std::to_string(kLinks - 1));

    struct Case {
        const char* name;
        std::string page;
        html::Limits limits;
        std::string expected;
    };
    html::Limits items;
    items.maxItems = 3;
    html::Limits text;
    text.maxTextBytes = 5;
    const std::string notice = "P\nT s3 808080 \"（页面过大，其余部分未显示）\"\n";
    const Case cases[] = {
        {"item limit", "a<br>b<br>c", items, "T s3 000000 \"a\"\nBR\nT s3 000000 \"b\"\n" + notice + "truncated\n"},
        {"text limit inside a link", "<a href=http://x/>abcdefg</a>", text,
         "T s3 0000ff u L0 \"abcde\"\n" + notice + "link0 http://x/\ntruncated\n"},
        {"text limit at a character boundary", "ab中文", text, "T s3 000000 \"ab中\"\n" + notice + "truncated\n"},
        {"text limit inside a run of words: what fits of the word", "abc  defg", text,
         "T s3 000000 \"abc d\"\n" + notice + "truncated\n"},
        {"text limit on a blank", "ab  cd ef", text, "T s3 000000 \"ab cd\"\n" + notice + "truncated\n"},
        {"text limit after a blank, at a character boundary", "a 中文", text,
         "T s3 000000 \"a 中\"\n" + notice + "truncated\n"},
    };
    for (const Case& c : cases) {
        Document document = html::Parse(c.page, c.limits);
        EXPECT_TRUE(document.truncated) << c.name;
        html::AddCutNotice(&document);
        EXPECT_EQ(Describe(document), c.expected) << c.name;
    }
    // A page that fits gets no notice from the parser.
    EXPECT_FALSE(html::Parse("a<br>b", items).truncated);
}

// A page read in pieces is the page read whole, wherever the pieces end:
// inside a tag, a quoted value, a comment, a script, a reference, a
// double-byte character or a run of blanks.
TEST(HtmlDocument, PagesReadInPiecesAsWhole) {
    std::string noise;
    uint32_t state = 2024;
    const char alphabet[] = "<>/!-?&#;=\"' \nabp\0\xB1\xA1";
    while (noise.size() < 20000) {
        state = state * 1103515245u + 12345u;
        noise += alphabet[(state >> 16) % (sizeof alphabet - 1)];
        if ((state >> 8) % 53 == 0) noise += "<script>x</scr<b></script >";
        if ((state >> 8) % 59 == 0) noise += "<a href='http://x/&amp;'>";
    }
    struct Case {
        const char* name;
        std::string page;
    };
    const Case cases[] = {
        {"links and breaks", "<p><a href=\"http://n.example/1.htm\" target=_blank>标题 一</a> <span>新华网 14:27</span></li>\r\n"
                             "<p><font size=5 color=#ff0000>中文&nbsp;&amp;&#20013;&#x4E2D;</font><br>  a  b  <ul><li>c</ul>"},
        {"comments, declarations and a lone '<'", "a<!-- x -- > <b> -->b<!DOCTYPE html>c<?xml x?>d</ >e< f<"},
        {"an unclosed comment", "a<!-- b <p> c"},
        {"raw text", "a<script>if (a</b) x = '</script'; </scripts>hidden</SCRIPT\t>b<style>p{}</style>c<title>t</title"},
        {"raw text never closed", "a<script>x</scrip"},
        {"a tag that never ends", "a<a href=\"http://x/>b"},
        {"a marquee", "<marquee scrollamount=3 scrolldelay=90 onmouseover=this.stop() onmouseout=this.start()>热点</marquee>"},
        {"noise", noise},
    };
    for (const Case& c : cases) {
        const std::string whole = Describe(html::Parse(c.page));
        for (size_t piece : {1, 2, 3, 5, 8, 13, 64, 1000, 1 << 20})
            EXPECT_EQ(Describe(ParseInPieces(c.page.data(), c.page.size(), piece)), whole) << c.name << ", pieces of " << piece;
    }
    // A limit ends the reading, as it ends the whole page's.
    html::Limits limits;
    limits.maxItems = 40;
    EXPECT_EQ(Describe(ParseInPieces(noise.data(), noise.size(), 7, html::PageEnd::Whole, limits)), Describe(html::Parse(noise, limits)));
    // A page cut at a limit ends with the last whole tag of the bytes held
    // at its end: not inside a tag or a character.
    const std::string cut = "a<b>b</b>c<a href=x";
    EXPECT_EQ(Describe(ParseInPieces(cut.data(), cut.size(), 64, html::PageEnd::Cut)), Describe(html::Parse("a<b>b</b>")));
    const std::string halfCharacter = "a<b>中\xD6";
    EXPECT_EQ(Describe(ParseInPieces(halfCharacter.data(), halfCharacter.size(), 64, html::PageEnd::Cut)),
              Describe(html::Parse("a<b>")));
    EXPECT_EQ(Describe(ParseInPieces(cut.data(), cut.size(), 4, html::PageEnd::Cut)), Describe(html::Parse("a<b>b</b>c")));
}

TEST(HtmlDocument, StringListKeepsEachString) {
    // Strings that share beginnings with the one before, longer than a byte
    // can count among them, and enough for several whole ones in between.
    std::vector<std::string> strings = {"http://a/", "", "x", std::string(5000, 'y'), std::string(4000, 'y') + "z",
                                        std::string(300, 'y'), "", "mailto:z@w", "mailto:z"};
    for (int n = 0; n < 40; ++n)
        strings.push_back("http://news.example.cn/c/2008-12-" + std::to_string(10 + n % 3) + "/" + std::to_string(n * 7));
    html::StringList list;
    EXPECT_TRUE(list.empty());
    for (size_t n = 0; n < strings.size(); ++n) {
        ASSERT_TRUE(list.push_back(strings[n]));
        ASSERT_EQ(list.size(), n + 1);
        EXPECT_EQ(list.back(), strings[n]) << n;
        for (size_t i = 0; i <= n; ++i) EXPECT_EQ(list[i], strings[i]) << n << " " << i;
    }
}

TEST(HtmlDocument, Colors) {
    struct Case {
        const char* value;
        bool ok;
        uint32_t color;
    };
    const Case cases[] = {
        {"red", true, 0xFF0000},   {" Blue ", true, 0x0000FF}, {"#C60A00", true, 0xC60A00},
        {"c60a00", true, 0xC60A00}, {"#abc", true, 0xAABBCC},  {"#12345", false, 0},
        {"xyz", false, 0},          {"#gg0000", false, 0},     {"", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t color = 0xDEAD;
        EXPECT_EQ(html::ParseColor(c.value, &color), c.ok) << c.value;
        EXPECT_EQ(color, c.ok ? c.color : 0xDEADu) << c.value;  // untouched when not a colour
    }
}

TEST(HtmlDocument, OnlyWebLinksOpen) {
    struct Case {
        const char* href;
        bool openable;
    };
    const Case cases[] = {
        {"http://news.qq.com/a/1.htm", true},
        {"HTTPS://Example.com/", true},
        {"ftp://ftp.example.com/x", true},
        {"mailto:someone@example.com", true},
        {"  http://padded.example/  ", true},
        {"http://news.qq.com/a/2.htm target=", true},
        {"file:///C:/Windows/system32/calc.exe", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"calc.exe", false},
        {"\\\\server\\share\\x.exe", false},
        {"javascript:alert(1)", false},
        {"/ns?word=x", false},
        {"//evil.example/x", false},
        {"http:", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"http:\\\\x", false},
        {"mailto:", false},
        {"http://a\x01" "b/", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(html::IsOpenableLink(c.href), c.openable) << c.href;
    EXPECT_EQ(html::LinkTarget("http://news.qq.com/a/2.htm target="), "http://news.qq.com/a/2.htm");
    EXPECT_EQ(html::LinkTarget(" \thttp://y/ "), "http://y/");
}

// ---------------------------------------------------------------- layout

namespace {

// Fixed metrics: a byte of single-byte text is half the font's pixel size
// wide, a double-byte character the whole; ascent is the pixel size, descent
// a quarter of it.
class FixedMeasurer : public html::TextMeasurer {
public:
    int Width(const html::TextStyle& style, const char* text, size_t length) override {
        ++calls;
        const int pixels = html::FontPixelSize(style.size);
        int width = 0;
        for (size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x81 && i + 1 < length) {
                width += pixels;
                ++i;
            } else {
                width += pixels / 2;
            }
        }
        return width;
    }
    // Wide text: the font's pixel size a character that breaks like an
    // ideograph (with what joins it), a third of it any other character.
    int Utf8Width(const html::TextStyle& style, const char* text, size_t length) override {
        ++wideCalls;
        const int pixels = html::FontPixelSize(style.size);
        int width = 0;
        for (size_t at = 0; at < length;) {
            const size_t end = at + html::Utf8ClusterLength(text, length, at);
            width += html::BreaksLikeIdeograph(html::NextCodePoint(text, length, &at)) ? pixels : pixels / 3;
            at = end;
        }
        return width;
    }
    void Metrics(const html::TextStyle& style, int* ascent, int* descent) override {
        *ascent = html::FontPixelSize(style.size);
        *descent = html::FontPixelSize(style.size) / 4;
    }
    long calls = 0;
    long wideCalls = 0;
};

html::LayoutOptions Options(int width) {
    html::LayoutOptions options;
    options.width = width;
    options.margin = 0;
    options.indentStep = 20;
    options.paragraphGap = 10;
    return options;
}

// The text of each line, fragments joined, wide ones as "[U+D55C]".
std::vector<std::string> LineTexts(const Document& document, const html::Layout& layout) {
    std::vector<std::string> lines;
    for (const html::LineBox& line : layout.lines) {
        std::string text;
        for (size_t f = 0; f < line.fragmentCount; ++f) {
            const html::Fragment& fragment = layout.fragments[line.firstFragment + f];
            const Item& item = document.items[fragment.item];
            const std::string_view part = document.TextOf(item).substr(fragment.start, fragment.length);
            text += item.wide ? "[" + CodePoints(part) + "]" : std::string(part);
        }
        lines.push_back(text);
    }
    return lines;
}

}  // namespace

// Size 3 is 16 px: 8 px a Latin letter, 16 px a Chinese character.
TEST(HtmlLayout, WordWrap) {
    struct Case {
        const char* name;
        std::string page;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Latin text breaks at blanks; the blank at the break goes", "aaa bbb ccc", 56, {"aaa bbb", "ccc"}},
        {"one pixel less moves the word", "aaa bbb ccc", 55, {"aaa", "bbb", "ccc"}},
        {"Chinese text breaks between any two characters", "中国北京上海", 64, {"中国北京", "上海"}},
        {"closing punctuation does not start a line", "中国北京，上海", 64, {"中国北", "京，上海"}},
        {"opening punctuation does not end a line", "中国北《京》", 64, {"中国北", "《京》"}},
        {"the text after opening punctuation still breaks anywhere", "中国北《京上海天津", 64,
         {"中国北", "《京上海", "天津"}},
        {"a run of characters across styles", "中国<b>北京上海</b>天津", 64, {"中国北京", "上海天津"}},
        {"digits between Chinese characters", "北京2008年", 64, {"北京2008", "年"}},
        {"a word wider than the line is cut", "abcdefghij", 40, {"abcde", "fghij"}},
        {"a word across styles is one word", "ab<b>cd</b>ef gh", 40, {"abcd", "ef gh"}},
        {"no break inside <nobr>", "a <nobr>bb cc</nobr>", 40, {"a", "bb cc"}},
        {"a <nobr> wider than the line still breaks", "<nobr>aa bb cc</nobr>", 40, {"aa bb", "cc"}},
        {"breaks and empty lines", "a<br><br>b<p>c", 100, {"a", "", "b", "c"}},
        {"trailing <br> before a paragraph makes no empty line", "a<br><p>b", 100, {"a", "b"}},
        {"a narrow pane still shows one character a line", "中国", 1, {"中", "国"}},
        {"nothing", "", 100, {}},
    };
    for (const Case& c : cases) {
        const Document document = html::Parse(c.page);
        FixedMeasurer measurer;
        const html::Layout layout = html::LayOut(document, measurer, Options(c.width));
        EXPECT_EQ(LineTexts(document, layout), c.lines) << c.name;
        for (const html::Fragment& fragment : layout.fragments)
            EXPECT_LE(fragment.x + fragment.width, std::max(c.width, 16)) << c.name;
    }
}

TEST(HtmlLayout, LineBoxesAndGaps) {
    const Document document = html::Parse("a<br><br>b<p>c<font size=7>D</font>e");
    FixedMeasurer measurer;
    const html::Layout layout = html::LayOut(document, measurer, Options(200));
    // Lines are 16 + 4 high; the paragraph gap is 10; the last line is as
    // high as its 48 px letter (48 + 12) and shares its baseline.
    ASSERT_EQ(layout.lines.size(), 4u);
    const int tops[] = {0, 20, 40, 70};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(layout.lines[i].top, tops[i]) << i;
    const html::LineBox& last = layout.lines[3];
    EXPECT_EQ(last.height, 60);
    EXPECT_EQ(last.baseline, 70 + 48);
    ASSERT_EQ(last.fragmentCount, 3u);
    EXPECT_EQ(layout.fragments[last.firstFragment].y, 70 + 48 - 16);      // "c"
    EXPECT_EQ(layout.fragments[last.firstFragment + 1].y, 70);            // "D"
    EXPECT_EQ(layout.fragments[last.firstFragment + 2].x, 8 + 24);        // "e" after "c" and "D"
    EXPECT_EQ(layout.height, 130);
}

// The first screens of a page are the whole layout's first lines, up to
// the first break at or below the limit: the paragraph that crosses it is
// laid out whole.
TEST(HtmlLayout, FirstScreensAreTheWholeLayoutsStart) {
    std::string page;
    for (int i = 0; i < 40; ++i) page += "<p><a href=\"http://n.example/" + std::to_string(i) + "\">标题 title</a> 新华网";
    const Document document = html::Parse(page);
    // At 400 px a paragraph is one line, at 120 px two; lines are 20 px
    // high with 10 px between paragraphs.
    struct Case {
        int width, stopBelow;
        size_t lines;
        int lastLink;
    };
    const Case cases[] = {{400, 1, 1, 0},   {400, 95, 4, 3},  {400, 300, 11, 10}, {120, 1, 2, 0},
                          {120, 90, 4, 1},  {120, 91, 6, 2},  {120, 141, 8, 3}};
    for (const Case& c : cases) {
        FixedMeasurer measurer;
        html::LayoutOptions options = Options(c.width);
        const html::Layout whole = html::LayOut(document, measurer, options);
        options.stopBelow = c.stopBelow;
        const html::Layout start = html::LayOut(document, measurer, options);
        const std::string name = std::to_string(c.width) + " px, stop below " + std::to_string(c.stopBelow);
        ASSERT_EQ(start.lines.size(), c.lines) << name;
        ASSERT_LT(start.lines.size(), whole.lines.size()) << name;
        std::vector<std::string> wholeTexts = LineTexts(document, whole);
        wholeTexts.resize(start.lines.size());
        EXPECT_EQ(LineTexts(document, start), wholeTexts) << name;
        for (size_t i = 0; i < start.lines.size(); ++i) EXPECT_EQ(start.lines[i].top, whole.lines[i].top) << name;
        int lastLink = -1;
        for (const html::Fragment& fragment : start.fragments)
            if (document.items[fragment.item].link >= 0) lastLink = document.items[fragment.item].link;
        EXPECT_EQ(lastLink, c.lastLink) << name;
        EXPECT_GE(start.height, c.stopBelow) << name;
        EXPECT_EQ(start.height, start.lines.back().top + start.lines.back().height) << name;
    }
}

// A hand-made document may hold sizes a page cannot: each font is still
// measured once, and its lines are as high as its metrics.
TEST(HtmlLayout, EachFontMeasuredOnce) {
    struct Case {
        int size;
        bool bold, italic;
        int height;  // pixel size of the clamped size, and a quarter of it
    };
    const Case cases[] = {
        {0, false, false, 12}, {1, false, false, 12}, {7, false, false, 60}, {9, false, false, 60},
        {3, true, false, 20},  {3, false, true, 20},  {1, false, false, 12}, {9, false, false, 60},
        {-4, true, true, 12},  {3, true, false, 20},
    };
    Document document;
    for (const Case& c : cases) {
        html::TextStyle style;
        style.size = c.size;
        style.bold = c.bold;
        style.italic = c.italic;
        Item text;
        text.style = document.styles.Add(style);
        text.textStart = static_cast<uint32_t>(document.text.size());
        text.textLength = 1;
        document.text += 'x';
        document.items.push_back(text);
        Item line;
        line.kind = ItemKind::Break;
        document.items.push_back(line);
    }
    struct CountingMeasurer : FixedMeasurer {
        void Metrics(const html::TextStyle& style, int* ascent, int* descent) override {
            ++metricsCalls;
            FixedMeasurer::Metrics(style, ascent, descent);
        }
        int metricsCalls = 0;
    } measurer;
    const html::Layout layout = html::LayOut(document, measurer, Options(200));
    ASSERT_EQ(layout.lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(layout.lines[i].height, cases[i].height) << i;
    EXPECT_EQ(measurer.metricsCalls, 7);  // sizes 0, 1, 7, 9; 3 bold; 3 italic; -4 bold italic
}

// Chinese text is laid out by the character: each character is measured
// once a font, however often it comes.
TEST(HtmlLayout, EachCharacterMeasuredOnceAFont) {
    const Document document =
        html::Parse("中文中文中文<b>中</b><u>中中</u><a href=x>中</a><font size=5>中 中</font>");
    FixedMeasurer measurer;
    const html::Layout layout = html::LayOut(document, measurer, Options(400));
    // 中 and 文 plain, 中 bold, underlined, size 5; the blank; the link's 中
    // is underlined too.
    EXPECT_EQ(measurer.calls, 6);
    ASSERT_EQ(layout.lines.size(), 1u);
    const int widths[] = {6 * 16, 16, 2 * 16, 16, 24 + 12 + 24};
    ASSERT_EQ(layout.fragments.size(), std::size(widths));
    for (size_t i = 0; i < std::size(widths); ++i) EXPECT_EQ(layout.fragments[i].width, widths[i]) << i;
    EXPECT_EQ(layout.width, 6 * 16 + 16 + 2 * 16 + 16 + 24 + 12 + 24);
}

// Characters GBK lacks are measured as wide text and break like Chinese
// ones: Korean syllables, rare ideographs and emoji (with their modifiers)
// one unit each; letters of other scripts stay inside their word.
TEST(HtmlLayout, WideTextWrapsLikeChinese) {
    struct Case {
        const char* name;
        std::string page;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"GBK and wide text on one line", "中&#54620;&#44397;文", 400, {"中[U+D55C U+AD6D]文"}},
        {"Korean breaks between syllables", "&#54620;&#44397;&#50612;&#54620;", 32,
         {"[U+D55C U+AD6D]", "[U+C5B4 U+D55C]"}},
        {"an ideograph beyond the BMP is one unit", "&#131072;&#131073;", 16, {"[U+20000]", "[U+20001]"}},
        {"an emoji with its skin tone is one unit", "ab&#x1F44D;&#x1F3FD;&#x1F600;", 32,
         {"ab[U+1F44D U+1F3FD]", "[U+1F600]"}},
        {"joined emoji are one unit", "&#x1F468;&#x200D;&#x1F469;&#x1F600;", 16,
         {"[U+1F468 U+200D U+1F469]", "[U+1F600]"}},
        {"closing punctuation does not start a line after a wide character", "中国&#54620;，", 48,
         {"中国", "[U+D55C]，"}},
        {"letters GBK lacks stay in their word", "Vi&#7879;t Nam", 40, {"Vi[U+1EC7]t", "Nam"}},
        {"a wide word wider than the line is cut between characters", "&#7879;&#7879;&#7879;&#7879;", 10,
         {"[U+1EC7 U+1EC7]", "[U+1EC7 U+1EC7]"}},
    };
    for (const Case& c : cases) {
        const Document document = html::Parse(c.page);
        FixedMeasurer measurer;
        const html::Layout layout = html::LayOut(document, measurer, Options(c.width));
        EXPECT_EQ(LineTexts(document, layout), c.lines) << c.name;
        EXPECT_GT(measurer.wideCalls, 0) << c.name;
    }

    // Measured through the wide path: a Korean syllable is one character
    // of 16 px, not three bytes of GBK.
    const Document document = html::Parse("中&#54620;&#44397;文");
    FixedMeasurer measurer;
    const html::Layout layout = html::LayOut(document, measurer, Options(400));
    ASSERT_EQ(layout.fragments.size(), 3u);
    const int xs[] = {0, 16, 48}, widths[] = {16, 32, 16};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.fragments[i].x, xs[i]) << i;
        EXPECT_EQ(layout.fragments[i].width, widths[i]) << i;
    }
    EXPECT_TRUE(document.items[layout.fragments[1].item].wide);
    EXPECT_EQ(measurer.wideCalls, 2);
}

// What the layout takes for one character of wide text.
TEST(HtmlLayout, WideCharactersWithWhatJoinsThem) {
    struct Case {
        const char* name;
        std::vector<uint32_t> codePoints;
        size_t first;  // code points in the first unit
    };
    const Case cases[] = {
        {"a syllable", {0xD55C, 0xAD6D}, 1},
        {"an emoji and its skin tone", {0x1F44D, 0x1F3FD, 0x1F600}, 2},
        {"emoji joined", {0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, 0x1F600}, 5},
        {"an emoji and its variation selector", {0x2764, 0xFE0F, 0x2764}, 2},
        {"a flag is two regional indicators", {0x1F1E8, 0x1F1F3, 0x1F1E8}, 2},
        {"a letter and its combining mark", {0x1EC7, 0x0301, 0x1EC7}, 2},
        {"a run of joiners is cut", std::vector<uint32_t>(64, 0x200D), 32},
    };
    for (const Case& c : cases) {
        std::string text;
        for (uint32_t codePoint : c.codePoints) html::AppendUtf8(codePoint, &text);
        const size_t length = html::Utf8ClusterLength(text.data(), text.size(), 0);
        size_t count = 0;
        for (size_t at = 0; at < length; ++count) html::NextCodePoint(text.data(), text.size(), &at);
        EXPECT_EQ(count, c.first) << c.name;
        size_t at = 0;
        for (uint32_t codePoint : c.codePoints) EXPECT_EQ(html::NextCodePoint(text.data(), text.size(), &at), codePoint) << c.name;
    }
    // A broken sequence reads a byte at a time.
    const char broken[] = "\xED\x95";
    size_t at = 0;
    EXPECT_EQ(html::NextCodePoint(broken, 2, &at), 0xEDu);
    EXPECT_EQ(at, 1u);
}

TEST(HtmlLayout, LinksAreHitTested) {
    // "ab" (link 0), blank, "cd", blank, "中文字" (link 1), wrapped at 79 px.
    const Document document = html::Parse("<a href=u>ab</a> cd <a href=v>中文字</a>");
    FixedMeasurer measurer;
    const html::Layout layout = html::LayOut(document, measurer, Options(79));
    ASSERT_EQ(LineTexts(document, layout), (std::vector<std::string>{"ab cd 中", "文字"}));
    struct Probe {
        int x, y, link;
    };
    const Probe probes[] = {
        {0, 0, 0}, {15, 19, 0}, {16, 5, -1}, {30, 5, -1}, {48, 5, 1}, {63, 5, 1}, {64, 5, -1},
        {0, 20, 1}, {31, 39, 1}, {32, 25, -1}, {0, 40, -1}, {-1, 5, -1}, {5, -1, -1},
    };
    for (const Probe& p : probes) EXPECT_EQ(html::LinkAt(document, layout, p.x, p.y), p.link) << p.x << "," << p.y;
}

TEST(HtmlLayout, ListsAndMarquee) {
    {
        const Document document = html::Parse("<ul><li>a<li>b</ul>c");
        FixedMeasurer measurer;
        const html::Layout layout = html::LayOut(document, measurer, Options(200));
        ASSERT_EQ(layout.lines.size(), 3u);
        ASSERT_EQ(layout.bullets.size(), 2u);
        EXPECT_EQ(layout.fragments[0].x, 20);  // one indent step
        EXPECT_EQ(layout.fragments[2].x, 0);   // after the list
        for (const html::Bullet& bullet : layout.bullets) EXPECT_LT(bullet.x + bullet.diameter / 2, 20);
        EXPECT_GT(layout.bullets[1].y, layout.bullets[0].y);
    }
    {
        // A marquee is one line however narrow the pane; a break keeps the
        // texts apart by a blank.
        const Document document = html::Parse("<marquee>aaa bbb<p>ccc<br>ddd</marquee>");
        FixedMeasurer measurer;
        html::LayoutOptions options = Options(10);
        options.singleLine = true;
        const html::Layout layout = html::LayOut(document, measurer, options);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(LineTexts(document, layout), (std::vector<std::string>{"aaa bbbcccddd"}));
        EXPECT_EQ(layout.width, 15 * 8);  // the two breaks count as blanks
    }
}

TEST(HtmlLayout, HostilePagesLayOutBounded) {
    std::string page;
    for (int i = 0; i < 200000; ++i) page += i % 7 ? "中" : "<font size=7>x</font> ";
    html::Limits limits;
    limits.maxTextBytes = 256 * 1024;
    const Document document = html::Parse(page, limits);
    EXPECT_TRUE(document.truncated);
    FixedMeasurer measurer;
    const html::Layout layout = html::LayOut(document, measurer, Options(50));
    size_t textBytes = 0;
    for (const Item& item : document.items) textBytes += document.TextOf(item).size();
    EXPECT_LE(layout.fragments.size(), textBytes);
    EXPECT_LE(static_cast<size_t>(measurer.calls), 2 * textBytes);
    EXPECT_GT(layout.lines.size(), 1000u);
}
