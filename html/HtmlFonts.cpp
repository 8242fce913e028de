#include "html/HtmlFonts.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/DpiScale.h"
#include "base/win32/WideText.h"
#include "html/HtmlText.h"

namespace html {

namespace {

// The faces text is drawn in. The first is the main face: one that has the
// Chinese characters and the Latin ones, the usual Windows faces first, then
// the ones a Linux system with Wine offers (listed under their Chinese names
// in a Chinese locale), then any face for the GB2312 character set. The
// others draw the characters the main face lacks or draws empty (WenQuanYi
// Micro Hei has an empty degree-Celsius sign).
struct Face {
    std::wstring name;
    BYTE charset;
    // Per UTF-16 unit: 0 unknown, 1 drawn, 2 not. Filled in by the window's
    // thread and the background layouts alike.
    std::shared_ptr<std::atomic<unsigned char>[]> coverage;
};

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM lParam) {
    auto* faces = reinterpret_cast<std::vector<std::wstring>*>(lParam);
    if (font->lfFaceName[0] != L'@') faces->push_back(font->lfFaceName);  // '@': vertical variants
    return 1;
}

std::vector<std::wstring> EnumerateFaces(HDC dc, BYTE charset) {
    std::vector<std::wstring> faces;
    LOGFONTW query = {};
    query.lfCharSet = charset;
    ::EnumFontFamiliesExW(dc, &query, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

HFONT CreateFace(const Face& face, int pixels, bool bold, bool italic, bool underline) {
    return ::CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE, face.charset,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                         face.name.c_str());
}

// Whether the font selected into dc draws ch: it has a glyph, and the glyph
// has ink unless ch is a blank.
bool DrawsCharacter(HDC dc, wchar_t ch) {
    WORD glyph = 0;
    if (::GetGlyphIndicesW(dc, &ch, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != 1 || glyph == 0xFFFF) return false;
    if (ch == L' ' || ch == 0x3000 || ch == 0xA0 || ch < 0x20) return true;
    GLYPHMETRICS metrics;
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    const DWORD size = ::GetGlyphOutlineW(dc, ch, GGO_BITMAP, &metrics, 0, nullptr, &identity);
    return size != GDI_ERROR && size > 0;
}

bool DrawsAll(HDC dc, const Face& face, const wchar_t* sample) {
    const scoped::Font font(CreateFace(face, 16, false, false, false));
    if (!font) return false;
    const scoped::SelectedObject selected(dc, font.Get());
    bool all = true;
    for (const wchar_t* ch = sample; *ch && all; ++ch) all = DrawsCharacter(dc, *ch);
    return all;
}

bool HasFace(const std::vector<std::wstring>& faces, const wchar_t* name, std::wstring* found) {
    for (const std::wstring& face : faces) {
        if (::lstrcmpiW(face.c_str(), name) == 0) {
            *found = face;
            return true;
        }
    }
    return false;
}

std::vector<Face> ChooseFaces() {
    std::vector<Face> faces;
    const scoped::WindowDC screen(nullptr);
    const HDC dc = screen.Get();
    const std::vector<std::wstring> chinese = EnumerateFaces(dc, GB2312_CHARSET);
    const std::vector<std::wstring> all = EnumerateFaces(dc, DEFAULT_CHARSET);

    static const wchar_t* const kMain[] = {
        L"SimSun", L"\u5B8B\u4F53", L"NSimSun", L"\u65B0\u5B8B\u4F53", L"Microsoft YaHei", L"\u5FAE\u8F6F\u96C5\u9ED1",
        L"SimHei", L"\u9ED1\u4F53", L"WenQuanYi Micro Hei", L"\u6587\u6CC9\u9A7F\u5FAE\u7C73\u9ED1",
        L"WenQuanYi Zen Hei", L"\u6587\u6CC9\u9A7F\u6B63\u9ED1", L"Noto Sans CJK SC", L"Source Han Sans SC",
        L"AR PL UMing CN",
    };
    std::vector<std::wstring> candidates;
    std::wstring name;
    for (const wchar_t* preferred : kMain)
        if (HasFace(chinese, preferred, &name)) candidates.push_back(name);
    candidates.insert(candidates.end(), chinese.begin(), chinese.end());
    Face main{L"", DEFAULT_CHARSET, {}};  // without a face the font mapper picks one
    for (const std::wstring& candidate : candidates) {
        const Face face{candidate, GB2312_CHARSET, {}};
        if (DrawsAll(dc, face, L"\u4E2D\u6587a0:")) {  // Chinese, a letter, a digit, a colon
            main = face;
            break;
        }
    }
    faces.push_back(main);

    static const wchar_t* const kFallbacks[] = {
        L"SimSun", L"\u5B8B\u4F53", L"Microsoft YaHei", L"Arial Unicode MS", L"Segoe UI Symbol", L"Arial", L"Tahoma",
        L"DejaVu Sans", L"Droid Sans Fallback", L"Noto Sans CJK SC",
    };
    for (const wchar_t* fallback : kFallbacks) {
        if (!HasFace(all, fallback, &name) || ::lstrcmpiW(name.c_str(), main.name.c_str()) == 0) continue;
        faces.push_back(Face{name, DEFAULT_CHARSET, {}});
    }
    for (Face& face : faces) {
        face.coverage.reset(new std::atomic<unsigned char>[0x10000]);
        for (size_t i = 0; i < 0x10000; ++i) face.coverage[i].store(0, std::memory_order_relaxed);
    }
    return faces;
}

// Chosen by the first measurer, on the window's thread; C++ makes the
// first use safe should a background layout come first.
const std::vector<Face>& Faces() {
    static const std::vector<Face> faces = ChooseFaces();
    return faces;
}


const int kStyleKeys = 7 * 8;  // size, bold, italic, underline

int StyleKey(const TextStyle& style) {
    return (std::max(1, std::min(7, style.size)) - 1) * 8 + (style.bold ? 4 : 0) + (style.italic ? 2 : 0) +
           (style.underline ? 1 : 0);
}

bool IsPrintableAscii(const unsigned char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E) return false;
    return true;
}

// Every printable ASCII character, and pairs a kerning font would draw
// closer together.
const char kAdditiveProbe[] =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
    "AVAWAYATAvAwAyFAFaLTLVLWLYPAPaTaTeToTyVaVeVoWaWeWoYaYeYoffifllr.r,y.y,\"A'A";

}  // namespace

// -1 until measured, shared by the measurers of every thread (a width is the
// same whoever measures it, and two that measure it at once store the same
// number).
struct GdiMeasurer::StyleWidths {
    StyleWidths() {
        for (std::atomic<int>& width : bytes) width.store(-1, std::memory_order_relaxed);
        for (std::atomic<int>& width : pairs) width.store(-1, std::memory_order_relaxed);
    }
    // The slot of one single-byte or double-byte character, null for
    // longer texts.
    std::atomic<int>* Slot(const unsigned char* text, size_t length) {
        if (length == 1) return &bytes[text[0]];
        if (length == 2 && text[0] >= 0x81 && text[0] <= 0xFE && text[1] >= 0x40 && text[1] <= 0xFE)
            return &pairs[(text[0] - 0x81) * 191 + (text[1] - 0x40)];
        return nullptr;
    }
    std::atomic<int> bytes[256];        // one byte
    std::atomic<int> pairs[126 * 191];  // a double-byte character: lead 0x81-0xFE, trail 0x40-0xFE
    std::atomic<signed char> additive{-1};  // whether ASCII words are the sum of their characters; -1 unknown
};

// Widths differ with the fonts' pixel sizes: each DPI has its tables. A
// process sees one DPI or a few (one per monitor it is moved to).
GdiMeasurer::StyleTables GdiMeasurer::TablesFor(int dpi) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<std::atomic<StyleWidths*>[]>> tables;
    const std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<std::atomic<StyleWidths*>[]>& slots = tables[dpi];
    if (!slots) {
        slots.reset(new std::atomic<StyleWidths*>[kStyleKeys]);
        for (int i = 0; i < kStyleKeys; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
    }
    return slots.get();
}

// Made when a style is first measured and kept while the process lasts: a
// background layout may still measure as the process ends.
GdiMeasurer::StyleWidths& GdiMeasurer::WidthsOf(const TextStyle& style) {
    std::atomic<StyleWidths*>& table = m_tables[StyleKey(style)];
    StyleWidths* widths = table.load(std::memory_order_acquire);
    if (widths) return *widths;
    StyleWidths* made = new StyleWidths;
    if (table.compare_exchange_strong(widths, made, std::memory_order_acq_rel)) return *made;
    delete made;  // another thread made it first
    return *widths;
}

bool GdiMeasurer::WordKey::operator==(const WordKey& o) const {
    return style == o.style && length == o.length && std::memcmp(bytes, o.bytes, length) == 0;
}

size_t GdiMeasurer::WordKeyHash::operator()(const WordKey& key) const {
    // FNV-1a over the style, the length and the text.
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 16777619u; };
    mix(key.style);
    mix(key.length);
    for (size_t i = 0; i < key.length; ++i) mix(static_cast<unsigned char>(key.bytes[i]));
    return hash;
}

GdiMeasurer::GdiMeasurer(int dpi) : m_dc(nullptr) {
    Faces();
    m_dpi = dpi::Sane(dpi);
    m_tables = TablesFor(m_dpi);
}

void GdiMeasurer::SetDpi(int dpi) {
    dpi = dpi::Sane(dpi);
    if (dpi == m_dpi) return;
    // The fonts leave the DC before they go.
    ::SelectObject(m_dc.Get(), ::GetStockObject(DEFAULT_GUI_FONT));
    m_fonts.clear();
    m_words.clear();
    m_dpi = dpi;
    m_tables = TablesFor(m_dpi);
}

namespace {

bool IsHighSurrogate(wchar_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(wchar_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

// Whether text[at] starts a surrogate pair.
bool PairAt(const std::wstring& text, size_t at) {
    return IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]);
}

uint32_t BigEndian(const unsigned char* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

std::wstring Utf8ToWide(const char* text, size_t length) {
    std::wstring wide;
    wide.reserve(length);
    for (size_t at = 0; at < length;) {
        const uint32_t codePoint = NextCodePoint(text, length, &at);
        if (codePoint > 0xFFFF) {
            wide += static_cast<wchar_t>(0xD800 | ((codePoint - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 | ((codePoint - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(codePoint);
        }
    }
    return wide;
}

template <typename F>
void GdiMeasurer::ForEachRun(const std::wstring& text, F&& run) {
    size_t start = 0;
    while (start < text.size()) {
        if (PairAt(text, start)) {
            const uint32_t codePoint = 0x10000 + ((static_cast<uint32_t>(text[start]) - 0xD800) << 10) +
                                       (static_cast<uint32_t>(text[start + 1]) - 0xDC00);
            const Glyph glyph = SupplementaryGlyph(codePoint);
            run(glyph.face, text.data() + start, 2, &glyph.index);
            start += 2;
            continue;
        }
        const size_t face = FaceFor(text[start]);
        size_t end = start + 1;
        while (end < text.size() && !PairAt(text, end) && FaceFor(text[end]) == face) ++end;
        run(face, text.data() + start, static_cast<int>(end - start), static_cast<const WORD*>(nullptr));
        start = end;
    }
}

const std::vector<GdiMeasurer::CmapGroup>& GdiMeasurer::CharacterMap(size_t face) {
    auto found = m_cmaps.find(face);
    if (found != m_cmaps.end()) return found->second;
    std::vector<CmapGroup>& groups = m_cmaps[face];
    const HDC dc = m_dc.Get();
    ::SelectObject(dc, Font(face, TextStyle()));
    const DWORD kCmap = 0x70616D63;  // 'cmap', as GetFontData takes a tag
    const DWORD size = ::GetFontData(dc, kCmap, 0, nullptr, 0);
    if (size == GDI_ERROR || size < 4) return groups;
    std::vector<unsigned char> table(size);
    if (::GetFontData(dc, kCmap, 0, table.data(), size) != size) return groups;
    const unsigned char* const bytes = table.data();
    // The encoding records name subtables; a format 12 one (Unicode, full
    // repertoire) maps the code points beyond the BMP in groups.
    const uint32_t records = BigEndian(bytes + 2, 2);
    for (uint32_t r = 0; r < records && 4 + 8 * (r + 1) <= size; ++r) {
        const unsigned char* record = bytes + 4 + 8 * r;
        const uint32_t platform = BigEndian(record, 2), encoding = BigEndian(record + 2, 2);
        const uint32_t offset = BigEndian(record + 4, 4);
        const bool unicode = (platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6));
        if (!unicode || offset > size - 16 || BigEndian(bytes + offset, 2) != 12) continue;
        const uint32_t count = BigEndian(bytes + offset + 12, 4);
        if (count > (size - offset - 16) / 12) continue;
        for (uint32_t g = 0; g < count; ++g) {
            const unsigned char* group = bytes + offset + 16 + 12 * g;
            const CmapGroup entry{BigEndian(group, 4), BigEndian(group + 4, 4), BigEndian(group + 8, 4)};
            if (entry.first > entry.last || (!groups.empty() && entry.first <= groups.back().last)) {
                groups.clear();  // groups come in order and apart; a broken map maps nothing
                break;
            }
            groups.push_back(entry);
        }
        break;
    }
    return groups;
}

WORD GdiMeasurer::GlyphOf(size_t face, uint32_t codePoint) {
    if (face >= Faces().size()) return 0;
    const std::vector<CmapGroup>& groups = CharacterMap(face);
    const auto group = std::upper_bound(groups.begin(), groups.end(), codePoint,
                                        [](uint32_t value, const CmapGroup& g) { return value < g.first; });
    if (group == groups.begin() || codePoint > std::prev(group)->last) return 0;
    const uint32_t index = std::prev(group)->glyph + (codePoint - std::prev(group)->first);
    return index < 0xFFFF ? static_cast<WORD>(index) : 0;
}

GdiMeasurer::Glyph GdiMeasurer::SupplementaryGlyph(uint32_t codePoint) {
    auto found = m_supplementary.find(codePoint);
    if (found != m_supplementary.end()) return found->second;
    Glyph glyph;
    for (size_t face = 0; face < Faces().size() && glyph.index == 0; ++face) {
        glyph.index = GlyphOf(face, codePoint);
        if (glyph.index != 0) glyph.face = face;
    }
    if (m_supplementary.size() > 100000) m_supplementary.clear();
    m_supplementary.emplace(codePoint, glyph);
    return glyph;
}

HFONT GdiMeasurer::Font(size_t face, const TextStyle& style) {
    const int key = static_cast<int>(face) * kStyleKeys + StyleKey(style);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end())
        found = m_fonts
                    .emplace(key, scoped::Font(CreateFace(Faces()[face], FontPixelSize(style.size, m_dpi), style.bold,
                                                          style.italic, style.underline)))
                    .first;
    return found->second.Get();
}

int GdiMeasurer::Width(const TextStyle& style, const char* text, size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    StyleWidths& widths = WidthsOf(style);
    if (std::atomic<int>* slot = widths.Slot(bytes, length)) return Known(*slot, style, text, length);
    if (IsPrintableAscii(bytes, length) && SumsAsciiWords(style, widths)) {
        int width = 0;
        for (size_t i = 0; i < length; ++i) width += Known(widths.bytes[bytes[i]], style, text + i, 1);
        return width;
    }
    if (length > kWordBytes) return Measure(style, text, length);
    WordKey key;
    key.style = static_cast<unsigned char>(StyleKey(style));
    key.length = static_cast<unsigned char>(length);
    std::memcpy(key.bytes, text, length);
    const auto found = m_words.find(key);
    if (found != m_words.end()) return found->second;
    const int width = Measure(style, text, length);
    if (m_words.size() > 100000) m_words.clear();
    m_words.emplace(key, width);
    return width;
}

// Wide text is rare and mostly one character a unit: its short texts share
// the word table, keyed apart from GBK bytes by the style's top bit.
int GdiMeasurer::Utf8Width(const TextStyle& style, const char* text, size_t length) {
    if (length > kWordBytes) return WideWidth(style, Utf8ToWide(text, length));
    WordKey key;
    key.style = static_cast<unsigned char>(0x80 | StyleKey(style));
    key.length = static_cast<unsigned char>(length);
    std::memcpy(key.bytes, text, length);
    const auto found = m_words.find(key);
    if (found != m_words.end()) return found->second;
    const int width = WideWidth(style, Utf8ToWide(text, length));
    if (m_words.size() > 100000) m_words.clear();
    m_words.emplace(key, width);
    return width;
}

int GdiMeasurer::Known(std::atomic<int>& slot, const TextStyle& style, const char* text, size_t length) {
    int width = slot.load(std::memory_order_relaxed);
    if (width < 0) {
        width = Measure(style, text, length);
        slot.store(width, std::memory_order_relaxed);
    }
    return width;
}

int GdiMeasurer::Measure(const TextStyle& style, const char* text, size_t length) {
    return WideWidth(style, codepage::AnsiToWide(text, length));
}

// GDI sets characters at whole-pixel advances, so a run's extent is the sum
// of its characters' unless the font kerns or adds an overhang once a run
// (simulated bold or italic of a bitmap face). Once per style, the probe
// decides whether the sum of the table's widths may stand for GDI's extent.
bool GdiMeasurer::SumsAsciiWords(const TextStyle& style, StyleWidths& widths) {
    signed char additive = widths.additive.load(std::memory_order_relaxed);
    if (additive < 0) {
        const size_t length = sizeof kAdditiveProbe - 1;
        int sum = 0;
        for (size_t i = 0; i < length; ++i)
            sum += Known(widths.bytes[static_cast<unsigned char>(kAdditiveProbe[i])], style, kAdditiveProbe + i, 1);
        additive = sum == Measure(style, kAdditiveProbe, length) ? 1 : 0;
        widths.additive.store(additive, std::memory_order_relaxed);
    }
    return additive == 1;
}

void GdiMeasurer::Metrics(const TextStyle& style, int* ascent, int* descent) {
    ::SelectObject(m_dc.Get(), Font(0, style));
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(m_dc.Get(), &metrics);
    *ascent = metrics.tmAscent;
    *descent = metrics.tmDescent + metrics.tmExternalLeading;
}

void GdiMeasurer::Draw(HDC dc, int x, int baseline, const TextStyle& style, const std::wstring& text) {
    ForEachRun(text, [&](size_t face, const wchar_t* run, int length, const WORD* glyph) {
        ::SelectObject(dc, Font(face, style));
        SIZE size = {};
        if (glyph) {
            WORD index = *glyph;
            ::ExtTextOutW(dc, x, baseline, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(&index), 1, nullptr);
            ::GetTextExtentPointI(dc, &index, 1, &size);
        } else {
            ::ExtTextOutW(dc, x, baseline, 0, nullptr, run, static_cast<UINT>(length), nullptr);
            ::GetTextExtentPoint32W(dc, run, length, &size);
        }
        x += size.cx;
    });
}

int GdiMeasurer::WideWidth(const TextStyle& style, const std::wstring& text) {
    int width = 0;
    ForEachRun(text, [&](size_t face, const wchar_t* run, int length, const WORD* glyph) {
        ::SelectObject(m_dc.Get(), Font(face, style));
        SIZE size = {};
        if (glyph) {
            WORD index = *glyph;
            ::GetTextExtentPointI(m_dc.Get(), &index, 1, &size);
        } else {
            ::GetTextExtentPoint32W(m_dc.Get(), run, length, &size);
        }
        width += size.cx;
    });
    return width;
}

size_t GdiMeasurer::FaceFor(wchar_t ch) {
    const std::vector<Face>& faces = Faces();
    for (size_t i = 0; i < faces.size(); ++i) {
        std::atomic<unsigned char>& slot = faces[i].coverage[static_cast<unsigned>(ch)];
        unsigned char known = slot.load(std::memory_order_relaxed);
        if (!known) {
            TextStyle probe;
            ::SelectObject(m_dc.Get(), Font(i, probe));
            known = DrawsCharacter(m_dc.Get(), ch) ? 1 : 2;
            slot.store(known, std::memory_order_relaxed);
        }
        if (known == 1) return i;
    }
    return 0;
}

}  // namespace html
