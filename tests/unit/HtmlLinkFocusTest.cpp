// The keyboard's way through a page's links, on layouts with fixed metrics:
// the order Tab takes, its ends, and the boxes of a link that wraps.
#include <gtest/gtest.h>

#include <vector>

#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"
#include "html/HtmlLinkFocus.h"

namespace {

// Every byte 10 pixels wide; lines 12 pixels tall.
class TenPixelMeasurer : public html::TextMeasurer {
public:
    int Width(const html::TextStyle&, const char*, size_t length) override { return 10 * static_cast<int>(length); }
    int Utf8Width(const html::TextStyle&, const char*, size_t length) override {
        return 10 * static_cast<int>(length);
    }
    void Metrics(const html::TextStyle&, int* ascent, int* descent) override {
        *ascent = 10;
        *descent = 2;
    }
};

// Links 0 to 3: "aa" and "bb" share the first line (an empty link between
// them is no link of the page); "cc dd ee" wraps over lines at this width;
// "ff" comes last.
const char kPage[] =
    "<a href=\"http://a/\">aa</a> x <a href=\"http://b/\">bb</a><a href=\"http://e/\"></a><br>"
    "<a href=\"http://c/\">cc dd ee</a><br><a href=\"http://f/\">ff</a>";

struct Page {
    html::Document document = html::Parse(kPage);
    html::Layout layout;
    Page() {
        TenPixelMeasurer measurer;
        html::LayoutOptions options;
        options.width = 60;
        options.margin = 0;
        layout = html::LayOut(document, measurer, options);
    }
};

TEST(HtmlLinkFocus, OrderIsReadingOrderWithAWrappedLinkOnce) {
    const Page page;
    ASSERT_EQ(page.document.links.size(), 4u);
    EXPECT_EQ(html::FocusOrder(page.document, page.layout), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(html::FocusOrder(page.document, html::Layout()).empty()) << "nothing laid out, nothing to focus";
}

TEST(HtmlLinkFocus, TabAndShiftTabWalkTheOrderAndLeaveAtItsEnds) {
    const std::vector<int> order = {0, 1, 3, 4};
    const struct {
        int current;
        bool forward;
        int next;
    } cases[] = {
        {-1, true, 0},  {0, true, 1},   {1, true, 3},   {4, true, -1},   // forward, then out
        {-1, false, 4}, {4, false, 3},  {3, false, 1},  {0, false, -1},  // back, then out
        {2, true, 0},   {2, false, 4},  {99, true, 0},                    // a link not in order starts afresh
    };
    for (const auto& c : cases)
        EXPECT_EQ(html::NextLinkInOrder(order, c.current, c.forward), c.next) << c.current << (c.forward ? " +" : " -");
    EXPECT_EQ(html::NextLinkInOrder({}, -1, true), -1);
    EXPECT_EQ(html::NextLinkInOrder({}, -1, false), -1);
}

TEST(HtmlLinkFocus, BoxesAreTheFragmentsOnTheirLines) {
    const Page page;
    const std::vector<html::LinkBox> wrapped = html::LinkBoxes(page.document, page.layout, 2);
    ASSERT_GE(wrapped.size(), 2u) << "the link does not wrap at this width";
    for (size_t i = 0; i < wrapped.size(); ++i) {
        EXPECT_EQ(wrapped[i].bottom - wrapped[i].top, 12) << i;
        EXPECT_GT(wrapped[i].right, wrapped[i].left) << i;
        if (i > 0) {
            EXPECT_GE(wrapped[i].top, wrapped[i - 1].bottom) << "each box a line below the one before";
        }
        // The box is where a click finds the link.
        EXPECT_EQ(html::LinkAt(page.document, page.layout, wrapped[i].left, wrapped[i].top), 2) << i;
        EXPECT_EQ(html::LinkAt(page.document, page.layout, wrapped[i].right - 1, wrapped[i].bottom - 1), 2) << i;
    }
    const std::vector<html::LinkBox> first = html::LinkBoxes(page.document, page.layout, 0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].left, 0);
    EXPECT_EQ(first[0].right, 20);
    EXPECT_TRUE(html::LinkBoxes(page.document, page.layout, 4).empty()) << "no such link";
    EXPECT_TRUE(html::LinkBoxes(page.document, page.layout, -1).empty());
}

}  // namespace
