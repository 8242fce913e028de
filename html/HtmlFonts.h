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
#include <vector>

#include "base/win32/ScopedHandles.h"
#include "html/HtmlLayout.h"

namespace html {

// The UTF-16 of length bytes of the model's UTF-8 (Item::wide), with
// surrogate pairs beyond the BMP.
std::wstring Utf8ToWide(const char* text, size_t length);

class GdiMeasurer : public TextMeasurer {
public:
    // Fonts for a screen of dpi (HTML sizes in pixels at 96 DPI, scaled).
    explicit GdiMeasurer(int dpi = 96);

    // Makes the fonts for another screen; nothing when dpi is the present one.
    void SetDpi(int dpi);
    int Dpi() const { return m_dpi; }

    int Width(const TextStyle& style, const char* text, size_t length) override;
    int Utf8Width(const TextStyle& style, const char* text, size_t length) override;
    void Metrics(const TextStyle& style, int* ascent, int* descent) override;

    // Draws text from x on the baseline; every face shares the line's
    // baseline. dc must draw baseline-aligned (TA_BASELINE).
    void Draw(HDC dc, int x, int baseline, const TextStyle& style, const std::wstring& text);

    // GDI's extent of text, run by run in the faces that draw it, without
    // any cache: what Width gives for the same text in the ANSI code page.
    int WideWidth(const TextStyle& style, const std::wstring& text);

    // The font of a face in style, kept by the measurer.
    HFONT FaceFont(size_t face, const TextStyle& style) { return Font(face, style); }

    // The face that draws ch: 0 is the main face, others are fallbacks.
    size_t FaceFor(wchar_t ch);

    // Where a character beyond the BMP is drawn: the first face whose font
    // maps it, and its glyph there; the main face's missing-glyph box (glyph
    // 0) when none does. Such characters are drawn and measured by glyph,
    // since GDI under Wine takes a surrogate pair for two missing characters.
    struct Glyph {
        size_t face = 0;
        WORD index = 0;
    };
    Glyph SupplementaryGlyph(uint32_t codePoint);
    // The glyph of codePoint in a face's font by its character map (format
    // 12, which covers every plane), 0 when the map has none or there is no
    // such face.
    WORD GlyphOf(size_t face, uint32_t codePoint);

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
    StyleWidths& WidthsOf(const TextStyle& style);
    // The tables of one DPI (an array of one slot per style key), made at
    // its first use and kept while the process lasts.
    using StyleTables = std::atomic<StyleWidths*>*;
    static StyleTables TablesFor(int dpi);
    // The width a shared table's slot holds, measured and stored when unknown.
    int Known(std::atomic<int>& slot, const TextStyle& style, const char* text, size_t length);
    bool SumsAsciiWords(const TextStyle& style, StyleWidths& widths);
    // Calls run(face, text, length, glyph) for each run of text in one
    // face; glyph is null but for a character beyond the BMP (a surrogate
    // pair, length 2), which is a run of its own.
    template <typename F>
    void ForEachRun(const std::wstring& text, F&& run);
    // The ranges of code points that a face's font maps (format 12 of its
    // character map), read once a face.
    struct CmapGroup {
        uint32_t first, last, glyph;
    };
    const std::vector<CmapGroup>& CharacterMap(size_t face);

    // The fonts go after the DC they are selected into (members end in
    // reverse order).
    int m_dpi = 96;
    StyleTables m_tables = nullptr;
    std::unordered_map<int, scoped::Font> m_fonts;
    std::unordered_map<WordKey, int, WordKeyHash> m_words;
    std::unordered_map<size_t, std::vector<CmapGroup>> m_cmaps;
    std::unordered_map<uint32_t, Glyph> m_supplementary;
    scoped::MemoryDC m_dc;
};

}  // namespace html
