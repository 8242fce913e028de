// The arithmetic of drawing at a screen's DPI: lengths designed at 96 DPI,
// font sizes in points, boxes on a picture drawn larger, and the built-in
// view's layout at 150 % and 200 %.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DpiScale.h"
#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"

namespace {

TEST(DpiScale, RoundsToTheNearestPixel) {
    struct Case {
        int value, numerator, denominator, expected;
    };
    const Case cases[] = {
        {16, 144, 96, 24},   {16, 192, 96, 32},  {13, 144, 96, 20},  // 19.5 rounds up
        {7, 120, 96, 9},     // 8.75
        {-13, 144, 96, -20}, // halves away from zero on both sides
        {1, 96, 96, 1},      {0, 144, 96, 0},
        {10, 144, 0, 0},     {10, 144, -96, 0},  // no scale from nothing
        // Products beyond int on the way to results within it.
        {20000000, 192, 96, 40000000},       {2000000000, 96, 192, 1000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dpi::Scale(c.value, c.numerator, c.denominator), c.expected)
            << c.value << " * " << c.numerator << " / " << c.denominator;
}

TEST(DpiScale, DesignLengthsAndPoints) {
    struct Case {
        int dpi, eightPixels, ninePoints, saneDpi;
    };
    const Case cases[] = {
        {96, 8, 12, 96}, {120, 10, 15, 120}, {144, 12, 18, 144}, {192, 16, 24, 192},
        // Nonsense from a broken system draws at the design size.
        {0, 0, 0, 96}, {-96, -8, -12, 96}, {5000, 417, 625, 96},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dpi::FromDesign(8, c.dpi), c.eightPixels) << c.dpi;
        EXPECT_EQ(dpi::PointsToPixels(9, c.dpi), c.ninePoints) << c.dpi;
        EXPECT_EQ(dpi::Sane(c.dpi), c.saneDpi) << c.dpi;
    }
}

TEST(DpiScale, BoxesFollowThePictureDrawnLarger) {
    // A label over a 400 x 336 picture, the picture drawn at 150 % from
    // (10, 20), then at 200 % and squeezed: edges scale on their own axis.
    const dpi::Box label = {173, 208, 200, 223};
    struct Case {
        dpi::Box to, expected;
    };
    const Case cases[] = {
        {{0, 0, 400, 336}, {173, 208, 200, 223}},
        {{10, 20, 610, 524}, {10 + 260, 20 + 312, 10 + 300, 20 + 335}},  // 259.5 rounds up
        {{0, 0, 800, 672}, {346, 416, 400, 446}},
        {{0, 0, 800, 336}, {346, 208, 400, 223}},
    };
    for (const Case& c : cases) {
        const dpi::Box box = dpi::MapBox(label, 400, 336, c.to);
        EXPECT_EQ(box.left, c.expected.left);
        EXPECT_EQ(box.top, c.expected.top);
        EXPECT_EQ(box.right, c.expected.right);
        EXPECT_EQ(box.bottom, c.expected.bottom);
    }
    // Two boxes that touch still touch when drawn at any size.
    const dpi::Box left = {0, 0, 133, 10}, right = {133, 0, 400, 10};
    for (int width : {400, 500, 600, 777, 800}) {
        const dpi::Box to = {0, 0, width, 336};
        EXPECT_EQ(dpi::MapBox(left, 400, 336, to).right, dpi::MapBox(right, 400, 336, to).left) << width;
    }
}

// Metrics as a font at the layout's DPI has them: ascent the pixel size,
// descent a quarter, a byte half the pixel size wide.
class DpiMeasurer : public html::TextMeasurer {
public:
    explicit DpiMeasurer(int dpi) : m_dpi(dpi) {}
    int Width(const html::TextStyle& style, const char*, size_t length) override {
        return static_cast<int>(length) * html::FontPixelSize(style.size, m_dpi) / 2;
    }
    int Utf8Width(const html::TextStyle& style, const char*, size_t length) override {
        return static_cast<int>(length) * html::FontPixelSize(style.size, m_dpi) / 3;
    }
    void Metrics(const html::TextStyle& style, int* ascent, int* descent) override {
        *ascent = html::FontPixelSize(style.size, m_dpi);
        *descent = html::FontPixelSize(style.size, m_dpi) / 4;
    }

private:
    int m_dpi;
};

TEST(DpiScale, FontSizesScaleWithTheScreen) {
    const int at96[7] = {10, 13, 16, 18, 24, 32, 48};
    for (int size = 1; size <= 7; ++size) {
        EXPECT_EQ(html::FontPixelSize(size), at96[size - 1]);
        EXPECT_EQ(html::FontPixelSize(size, 144), dpi::Scale(at96[size - 1], 3, 2)) << size;
        EXPECT_EQ(html::FontPixelSize(size, 192), 2 * at96[size - 1]) << size;
    }
    EXPECT_EQ(html::FontPixelSize(3, 0), 16);  // an unknown DPI: the design size
}

TEST(DpiScale, TheViewsLayoutGrowsWithTheScreen) {
    const html::Document document = html::Parse("<p>one<p><ul><li>two</ul><font size=2>three</font>");
    struct Case {
        int dpi, percent;
    };
    const html::Layout base = [&] {
        DpiMeasurer measurer(96);
        return html::LayOut(document, measurer, html::OptionsForScreen(400, 96, false));
    }();
    ASSERT_EQ(base.lines.size(), 3u);
    ASSERT_EQ(base.bullets.size(), 1u);
    for (const Case c : {Case{144, 150}, Case{192, 200}}) {
        DpiMeasurer measurer(c.dpi);
        // The width too grows as the window does.
        const html::LayoutOptions options = html::OptionsForScreen(400 * c.percent / 100, c.dpi, false);
        EXPECT_EQ(options.margin, 8 * c.percent / 100);
        EXPECT_EQ(options.indentStep, 32 * c.percent / 100);
        const html::Layout layout = html::LayOut(document, measurer, options);
        ASSERT_EQ(layout.lines.size(), base.lines.size()) << c.dpi;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            // Line heights and places, the paragraph gaps and margins with them.
            EXPECT_NEAR(layout.lines[i].height, base.lines[i].height * c.percent / 100, 1) << c.dpi << " line " << i;
            EXPECT_NEAR(layout.lines[i].top, base.lines[i].top * c.percent / 100, 1) << c.dpi << " line " << i;
        }
        EXPECT_NEAR(layout.height, base.height * c.percent / 100, 2) << c.dpi;
        ASSERT_EQ(layout.bullets.size(), 1u);
        EXPECT_NEAR(layout.bullets[0].diameter, base.bullets[0].diameter * c.percent / 100, 1) << c.dpi;
        EXPECT_NEAR(layout.bullets[0].x, base.bullets[0].x * c.percent / 100, 1) << c.dpi;
    }
}

TEST(DpiScale, MarqueeCrossesTheSameShareOfTheViewASecond) {
    struct Case {
        int amount, dpi, step;
    };
    const Case cases[] = {
        {6, 96, 6}, {6, 144, 9}, {6, 192, 12}, {1, 120, 1},  // 1.25 rounds down
        {0, 192, 1}, {-5, 144, 1},  // a step never stands still nor runs back
        {200, 192, 400},
    };
    for (const Case& c : cases) EXPECT_EQ(html::MarqueeStep(c.amount, c.dpi), c.step) << c.amount << " at " << c.dpi;
}

}  // namespace
