// The view's text measurer: the widths it keeps and adds up are GDI's
// extents of the same text, in every style, for ASCII, Chinese, mixed text
// and characters a fallback face draws; the characters GBK lacks (wide
// text) measured and drawn as themselves, beyond the BMP by glyph.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/win32/ScopedHandles.h"
#include "base/win32/WideText.h"
#include "html/HtmlFonts.h"

namespace {

struct Case {
    const char* name;
    std::string text;  // GBK
};

// Double-byte GBK characters of the symbol rows (A1-A9, with their GBK
// extension) that the main face does not draw.
std::vector<std::string> FallbackCharacters(html::GdiMeasurer& measurer) {
    std::vector<std::string> found;
    for (int lead = 0xA1; lead <= 0xA9; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::wstring wide = codepage::AnsiToWide(bytes, 2);
            if (wide.size() == 1 && measurer.FaceFor(wide[0]) != 0) found.emplace_back(bytes, 2);
        }
    }
    return found;
}

std::vector<html::TextStyle> Styles() {
    std::vector<html::TextStyle> styles;
    const struct {
        int size;
        bool bold, italic, underline;
    } kStyles[] = {{3, false, false, false}, {1, false, false, false}, {7, true, false, false},
                   {4, false, true, true},   {2, true, true, false}};
    for (const auto& s : kStyles) {
        html::TextStyle style;
        style.size = s.size;
        style.bold = s.bold;
        style.italic = s.italic;
        style.underline = s.underline;
        styles.push_back(style);
    }
    return styles;
}

std::vector<Case> Cases() {
    return {
        {"one narrow letter", "i"},
        {"one wide letter", "W"},
        {"blank", " "},
        {"digit", "7"},
        {"ASCII word", "Hello"},
        {"kerning pairs", "AVATAR"},
        {"ASCII with punctuation", "x86_64-w64(mingw);"},
        {"date", "2026-12-13"},
        {"ASCII beyond the short-text cache", "internationalization-and-localization"},
        {"ASCII with a blank inside", "a b"},
        {"control byte", "a\tb"},
        {"one Chinese character", "中"},
        {"another Chinese character", "国"},
        {"Chinese word", "新闻快览"},
        {"full-width punctuation", "，"},
        {"degree Celsius", "℃"},
        {"approximately equal, which the main face of the tests' fonts lacks", "≒"},
        {"mixed", "中文abc"},
        {"mixed, ASCII first", "GDP增长7%"},
        {"mixed beyond the short-text cache", "2026年12月13日星期日新闻"},
        {"single high byte", "\x80"},
        {"lone lead byte", "\xB0"},
        {"lead byte with a trail outside GBK", "\x81\x30"},
    };
}

class GdiMeasurerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::GetACP(), 936u) << "run with LC_ALL=zh_CN.UTF-8 and generate that locale"; }
};

// What GDI gives for the whole text, measured without any table.
int Extent(const html::TextStyle& style, const std::string& text) {
    html::GdiMeasurer fresh;
    return fresh.WideWidth(style, codepage::AnsiToWide(text.data(), text.size()));
}

TEST_F(GdiMeasurerTest, WidthsAreGdiExtentsFirstAndAgain) {
    std::vector<Case> cases = Cases();
    html::GdiMeasurer measurer;
    const std::vector<std::string> fallbacks = FallbackCharacters(measurer);
    ASSERT_FALSE(fallbacks.empty()) << "no symbol of GBK rows A1-A9 needs a fallback face with these fonts";
    for (const std::string& fallback : fallbacks) {
        cases.push_back({"fallback face", fallback});
        cases.push_back({"fallback face amid the main face", "a" + fallback + "中"});
    }
    for (const html::TextStyle& style : Styles()) {
        std::vector<int> extents;
        for (const Case& c : cases) extents.push_back(Extent(style, c.text));
        // Twice: once as the tables fill, once from them.
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < cases.size(); ++i) {
                EXPECT_EQ(measurer.Width(style, cases[i].text.data(), cases[i].text.size()), extents[i])
                    << cases[i].name << " '" << cases[i].text << "' size " << style.size << " bold " << style.bold
                    << " italic " << style.italic << " round " << round;
            }
        }
    }
}

// Words measured after their characters (the sum of the table's widths),
// and characters after the words, in every style interleaved: no style's
// or character's width stands in for another's. The second measurer finds
// what the first one stored: the tables are the process's.
TEST_F(GdiMeasurerTest, WordsAndCharactersInAnyOrder) {
    const std::vector<html::TextStyle> styles = Styles();
    const std::string words[] = {"Wii", "iWW", "mm", "Il1|", "Quick-Brown_Fox", "AVAWAYATToTeVaWaYo", "\"q\"", "~~~~~~~~~~~~~~~~~~~"};
    std::vector<std::string> characters;
    for (int c = 0x20; c < 0x7F; ++c) characters.emplace_back(1, static_cast<char>(c));
    // One lead byte (A8) for a narrow pinyin letter, a full-width bopomofo
    // letter and a symbol of the fallback face; one trail byte (A1) for that
    // pinyin letter and the ideographic space.
    for (const char* wide : {"中", "国", "一", "，", "《", "℃", "Ａ", "ｉ", "ā", "ㄅ", "≒", "ǎ", "　"}) characters.emplace_back(wide);

    for (int order = 0; order < 2; ++order) {
        html::GdiMeasurer measurer;
        std::vector<std::string> texts;
        if (order == 0) {
            texts = characters;
            texts.insert(texts.end(), std::begin(words), std::end(words));
        } else {
            texts.assign(std::begin(words), std::end(words));
            texts.insert(texts.end(), characters.begin(), characters.end());
        }
        for (const std::string& text : texts) {
            for (const html::TextStyle& style : styles) {
                EXPECT_EQ(measurer.Width(style, text.data(), text.size()), Extent(style, text))
                    << "'" << text << "' size " << style.size << " bold " << style.bold << " italic " << style.italic
                    << " order " << order;
            }
        }
    }
}

// Measurers on two threads at once fill the shared tables together: each
// gives GDI's extents, whichever measured a character first.
TEST_F(GdiMeasurerTest, MeasurersOnTwoThreadsAgree) {
    std::vector<std::string> texts;
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {  // a row of Chinese characters no other test measures
        const char bytes[2] = {static_cast<char>(0xD2), static_cast<char>(trail)};
        texts.emplace_back(bytes, 2);
    }
    const std::vector<html::TextStyle> styles = Styles();
    std::vector<int> extents;
    for (const html::TextStyle& style : styles)
        for (const std::string& text : texts) extents.push_back(Extent(style, text));
    // Both start together and go in the same order, so that they meet on
    // the same characters.
    std::atomic<int> ready{0};
    const auto measureAll = [&](std::vector<int>* widths) {
        html::GdiMeasurer measurer;
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        for (size_t i = 0; i < extents.size(); ++i) {
            const std::string& text = texts[i % texts.size()];
            widths->push_back(measurer.Width(styles[i / texts.size()], text.data(), text.size()));
        }
    };
    std::vector<int> mine, theirs;
    std::thread other(measureAll, &theirs);
    measureAll(&mine);
    other.join();
    EXPECT_EQ(mine, extents);
    EXPECT_EQ(theirs, extents);
}

// The layout's fixture widths would hide a measurer that gives every
// character one width: real faces do not.
TEST_F(GdiMeasurerTest, DifferentCharactersHaveDifferentWidths) {
    html::GdiMeasurer measurer;
    html::TextStyle style;
    const int narrow = measurer.Width(style, "i", 1);
    const int wide = measurer.Width(style, "W", 1);
    const int chinese = measurer.Width(style, "中", 2);
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow, wide);
    EXPECT_GT(chinese, narrow);
    EXPECT_EQ(measurer.Width(style, "iiii", 4), 4 * narrow);
}

// ---------------------------------------------------------------- wide text

// A white 32-bit bitmap that text is drawn on, black, baseline-aligned.
class Canvas {
public:
    Canvas(int width, int height) : m_dc(nullptr), m_width(width), m_height(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap.Reset(::CreateDIBSection(m_dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        m_bits = static_cast<const uint32_t*>(bits);
        m_selected = ::SelectObject(m_dc.Get(), m_bitmap.Get());
        const RECT all = {0, 0, width, height};
        ::FillRect(m_dc.Get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetBkMode(m_dc.Get(), TRANSPARENT);
        ::SetTextColor(m_dc.Get(), RGB(0, 0, 0));
        ::SetTextAlign(m_dc.Get(), TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    }
    ~Canvas() { ::SelectObject(m_dc.Get(), m_selected); }
    HDC Dc() const { return m_dc.Get(); }
    std::vector<uint32_t> Pixels() const {
        ::GdiFlush();
        return std::vector<uint32_t>(m_bits, m_bits + static_cast<size_t>(m_width) * m_height);
    }
    // Pixels that are not white.
    size_t Ink() const {
        const std::vector<uint32_t> pixels = Pixels();
        return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(),
                                                 [](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; }));
    }

private:
    scoped::MemoryDC m_dc;
    scoped::Bitmap m_bitmap;
    HGDIOBJ m_selected = nullptr;
    const uint32_t* m_bits = nullptr;
    int m_width, m_height;
};

struct WideCase {
    const char* name;
    std::string utf8;
    std::wstring utf16;
};

std::vector<WideCase> WideCases() {
    return {
        {"Korean syllables", "\xED\x95\x9C\xEA\xB5\xAD", L"\xD55C\xAD6D"},
        {"kana GBK lacks", "\xE3\x82\x94", L"\x3094"},
        {"ideograph beyond the BMP", "\xF0\xA0\x80\x80", L"\xD840\xDC00"},
        {"emoji", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"Korean and emoji", "\xED\x95\x9C\xF0\x9F\x98\x80", L"\xD55C\xD83D\xDE00"},
    };
}

// A face's character map gives the glyphs GDI gives for the same
// characters (GDI reads the BMP alone; the map is what finds the planes
// beyond it).
TEST_F(GdiMeasurerTest, CharacterMapsGiveGdisGlyphs) {
    html::GdiMeasurer measurer;
    const scoped::MemoryDC dc(nullptr);
    const wchar_t characters[] = {L'A', L'g', L'7', 0x4E2D, 0x3042, 0xD55C, 0x2252, 0x2103};
    size_t compared = 0;
    for (const wchar_t ch : characters) {
        for (size_t face : {size_t{0}, measurer.FaceFor(ch)}) {
            const scoped::SelectedObject font(dc.Get(), measurer.FaceFont(face, html::TextStyle()));
            WORD glyph = 0;
            ASSERT_EQ(::GetGlyphIndicesW(dc.Get(), &ch, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS), 1u);
            if (glyph == 0xFFFF) glyph = 0;
            EXPECT_EQ(measurer.GlyphOf(face, ch), glyph) << std::hex << static_cast<unsigned>(ch) << " face " << face;
            if (glyph) ++compared;
        }
    }
    EXPECT_GT(compared, 4u);
}

// Wide text is measured as GDI measures its characters, first and from
// the table, never as the '?' of a conversion to GBK; and drawn as them: a
// character beyond the BMP in the face whose map has it (the main face's
// missing-glyph box when none has), never as '?'.
TEST_F(GdiMeasurerTest, WideTextIsItsCharacters) {
    html::GdiMeasurer measurer;
    html::TextStyle style;
    style.size = 5;
    int ascent = 0, descent = 0;
    measurer.Metrics(style, &ascent, &descent);
    for (const WideCase& c : WideCases()) {
        EXPECT_EQ(html::Utf8ToWide(c.utf8.data(), c.utf8.size()), c.utf16) << c.name;
        const int extent = html::GdiMeasurer().WideWidth(style, c.utf16);
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(measurer.Utf8Width(style, c.utf8.data(), c.utf8.size()), extent) << c.name << " round " << round;

        Canvas drawn(200, 60), question(200, 60);
        measurer.Draw(drawn.Dc(), 4, 4 + ascent, style, c.utf16);
        measurer.Draw(question.Dc(), 4, 4 + ascent, style, std::wstring(c.utf16.size(), L'?'));
        EXPECT_GT(drawn.Ink(), 0u) << c.name;
        EXPECT_NE(drawn.Pixels(), question.Pixels()) << c.name << " is drawn as '?'";
    }

    // Beyond the BMP: the glyph the character maps name, at its advance.
    for (const uint32_t codePoint : {0x20000u, 0x1F600u}) {
        const html::GdiMeasurer::Glyph glyph = measurer.SupplementaryGlyph(codePoint);
        bool mapped = false;
        for (size_t face = 0; face < 16 && !mapped; ++face) mapped = measurer.GlyphOf(face, codePoint) != 0;
        EXPECT_EQ(glyph.index != 0, mapped) << std::hex << codePoint;
        if (mapped) EXPECT_EQ(glyph.index, measurer.GlyphOf(glyph.face, codePoint)) << std::hex << codePoint;
        else EXPECT_EQ(glyph.face, 0u) << std::hex << codePoint;
        std::printf("U+%X: face %u glyph %u\n", codePoint, static_cast<unsigned>(glyph.face), glyph.index);

        const std::wstring text = html::Utf8ToWide(codePoint == 0x20000 ? "\xF0\xA0\x80\x80" : "\xF0\x9F\x98\x80", 4);
        Canvas drawn(200, 60), expected(200, 60);
        measurer.Draw(drawn.Dc(), 4, 4 + ascent, style, text);
        {
            const scoped::SelectedObject font(expected.Dc(), measurer.FaceFont(glyph.face, style));
            WORD index = glyph.index;
            ::ExtTextOutW(expected.Dc(), 4, 4 + ascent, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(&index), 1,
                          nullptr);
            SIZE size = {};
            ::GetTextExtentPointI(expected.Dc(), &index, 1, &size);
            EXPECT_EQ(measurer.WideWidth(style, text), size.cx) << std::hex << codePoint;
            EXPECT_GT(size.cx, 0) << std::hex << codePoint;
        }
        EXPECT_EQ(drawn.Pixels(), expected.Pixels()) << std::hex << codePoint;
    }
    // The emoji is in a face of this machine (DejaVu Sans draws it).
    EXPECT_NE(measurer.SupplementaryGlyph(0x1F600).index, 0);
}

}  // namespace
