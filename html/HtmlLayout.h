// Line layout of a Document: runs word-wrapped into lines of a given width,
// with the boxes a painter draws and the rectangles a click is tested
// against. Portable: text is measured through TextMeasurer, which the
// window implements with GDI and tests with fixed metrics.
//
// Chinese text may break between any two characters (not before closing
// punctuation nor after opening punctuation), and so may the Korean,
// Japanese, rarer Chinese characters and emoji that a page names with
// references, each of those one unit; other text breaks at blanks.
// A word wider than the line is cut where it has to be.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Memory.h"
#include "html/HtmlDocument.h"

namespace html {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Advance width in pixels of length bytes of GBK text in style. It
    // depends on the text and the style's font (size, bold, italic,
    // underline) alone, not on colour or link: the layout keeps the widths
    // of the characters it has asked for.
    virtual int Width(const TextStyle& style, const char* text, size_t length) = 0;
    // The same for length bytes of UTF-8 text, the characters GBK lacks
    // (Item::wide), measured with the wide-character functions; whole
    // characters only.
    virtual int Utf8Width(const TextStyle& style, const char* text, size_t length) = 0;
    // Ascent and descent in pixels of the font of style.
    virtual void Metrics(const TextStyle& style, int* ascent, int* descent) = 0;
};

struct LayoutOptions {
    int width = 400;         // the whole width the page is laid out in, margins included
    int margin = 8;          // blank space on every side
    int indentStep = 32;     // indent of one list level
    int paragraphGap = -1;   // space between paragraphs; -1: the pixel size of HTML size 3
    int dpi = 96;            // of the screen the measurer's fonts are made for
    bool singleLine = false; // a marquee: one line of unlimited width, breaks ignored
    // The first screens only: laying out stops at the first break at or
    // below this y, so the lines reach at least that far (or are all there
    // are), and they are the whole layout's first lines.
    int stopBelow = INT_MAX;
};

// A piece of one text item on one line. Indices are 32-bit: a document's
// items and text stay far below 4 G (see Limits).
struct Fragment {
    uint32_t item = 0;    // index into Document::items
    uint32_t start = 0;   // byte range of the item's text
    uint32_t length = 0;
    int x = 0, y = 0;   // top left of the text cell (y aligns the baseline with the line's)
    int width = 0;
};

struct Bullet {
    int x = 0, y = 0;   // centre
    int diameter = 0;
    uint32_t color = kTextColor;
};

struct LineBox {
    int top = 0, height = 0, baseline = 0;  // baseline relative to the page
    uint32_t firstFragment = 0, fragmentCount = 0;  // in x order
};

struct Layout {
    // Written as the page is laid out, their memory brought in ahead.
    PrefaultedBuffer<std::vector<Fragment>> fragments;
    PrefaultedBuffer<std::vector<LineBox>> lines;
    std::vector<Bullet> bullets;
    int width = 0;   // of the content, margins included
    int height = 0;
};

Layout LayOut(const Document& document, TextMeasurer& measurer, const LayoutOptions& options);

// The options of a view width pixels wide on a screen of dpi: margins and
// indents designed at 96 DPI, scaled.
LayoutOptions OptionsForScreen(int width, int dpi, bool singleLine);

// How far a marquee moves a step on a screen of dpi: its scroll amount is
// in pixels at 96 DPI, so that it crosses the same share of the view in a
// second at every scale. At least one pixel.
int MarqueeStep(int scrollAmount, int dpi);

// The link at a point in page coordinates, or -1: that of the fragment
// under it (a link's area is its text's width and its line's height).
int LinkAt(const Document& document, const Layout& layout, int x, int y);

}  // namespace html
