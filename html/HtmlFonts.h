// The built-in view's fonts: the faces text is drawn in, chosen once per
// process, and a TextMeasurer that measures text for the layout and draws
// it, each character in the first face that draws it. One measurer per
// thread; the faces' coverage tables are shared.
//
// The layout measures every Chinese character and every ASCII word on its
// own, so the width of each single character measured is kept in a table per
// style that all measurers share (a large page's background layout finds
// what its first screens measured, each later page what earlier pages did),
// and ASCII words are added up from it where the style's fonts place
// characters at their whole advances (checked once per style).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/win32/ScopedHandles.h"
#include "html/HtmlLayout.h"

namespace html {

class GdiMeasurer : public TextMeasurer {
public:
    GdiMeasurer();

    int Width(const TextStyle& style, const char* text, size_t length) override;
    void Metrics(const TextStyle& style, int* ascent, int* descent) override;

    // Draws text from x on the baseline; every face shares the line's
    // baseline. dc must draw baseline-aligned (TA_BASELINE).
    void Draw(HDC dc, int x, int baseline, const TextStyle& style, const std::wstring& text);

    // GDI's extent of text, run by run in the faces that draw it, without
    // any cache: what Width gives for the same text in the ANSI code page.
    int WideWidth(const TextStyle& style, const std::wstring& text);

    // The face that draws ch: 0 is the main face, others are fallbacks.
    size_t FaceFor(wchar_t ch);

private:
    static constexpr size_t kWordBytes = 16;  // longer texts are measured each time

    // A short text in one style, held without a heap allocation.
    struct WordKey {
        unsigned char style = 0;
        unsigned char length = 0;
        char bytes[kWordBytes] = {};
        bool operator==(const WordKey& o) const;
    };
    struct WordKeyHash {
        size_t operator()(const WordKey& key) const;
    };

    HFONT Font(size_t face, const TextStyle& style);
    int Measure(const TextStyle& style, const char* text, size_t length);
    // Widths of single characters in one style, one table per style for
    // the whole process (HtmlFonts.cpp).
    struct StyleWidths;
    static StyleWidths& WidthsOf(const TextStyle& style);
    // The width a shared table's slot holds, measured and stored when unknown.
    int Known(std::atomic<int>& slot, const TextStyle& style, const char* text, size_t length);
    bool SumsAsciiWords(const TextStyle& style, StyleWidths& widths);
    template <typename F>
    void ForEachRun(const std::wstring& text, F&& run);

    // The fonts go after the DC they are selected into (members end in
    // reverse order).
    std::unordered_map<int, scoped::Font> m_fonts;
    std::unordered_map<WordKey, int, WordKeyHash> m_words;
    scoped::MemoryDC m_dc;
};

}  // namespace html
