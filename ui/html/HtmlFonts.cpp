#include "ui/html/HtmlFonts.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "base/win32/WideText.h"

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


int StyleKey(const TextStyle& style) {
    return (std::max(1, std::min(7, style.size)) - 1) * 8 + (style.bold ? 4 : 0) + (style.italic ? 2 : 0) +
           (style.underline ? 1 : 0);
}

const int kStyleKeys = 7 * 8;

}  // namespace

GdiMeasurer::GdiMeasurer() : m_dc(nullptr) { Faces(); }

template <typename F>
void GdiMeasurer::ForEachRun(const std::wstring& text, F&& run) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t face = FaceFor(text[start]);
        size_t end = start + 1;
        while (end < text.size() && FaceFor(text[end]) == face) ++end;
        run(face, text.data() + start, static_cast<int>(end - start));
        start = end;
    }
}

HFONT GdiMeasurer::Font(size_t face, const TextStyle& style) {
    const int key = static_cast<int>(face) * kStyleKeys + StyleKey(style);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end())
        found = m_fonts
                    .emplace(key, scoped::Font(CreateFace(Faces()[face], FontPixelSize(style.size), style.bold,
                                                          style.italic, style.underline)))
                    .first;
    return found->second.Get();
}

int GdiMeasurer::Width(const TextStyle& style, const char* text, size_t length) {
    const bool cacheable = length <= 16;
    std::string cacheKey;
    if (cacheable) {
        cacheKey.assign(1, static_cast<char>(StyleKey(style)));
        cacheKey.append(text, length);
        auto found = m_widths.find(cacheKey);
        if (found != m_widths.end()) return found->second;
    }
    const int width = WideWidth(style, codepage::AnsiToWide(text, length));
    if (cacheable) {
        if (m_widths.size() > 100000) m_widths.clear();
        m_widths.emplace(std::move(cacheKey), width);
    }
    return width;
}

void GdiMeasurer::Metrics(const TextStyle& style, int* ascent, int* descent) {
    ::SelectObject(m_dc.Get(), Font(0, style));
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(m_dc.Get(), &metrics);
    *ascent = metrics.tmAscent;
    *descent = metrics.tmDescent + metrics.tmExternalLeading;
}

void GdiMeasurer::Draw(HDC dc, int x, int baseline, const TextStyle& style, const std::wstring& text) {
    ForEachRun(text, [&](size_t face, const wchar_t* run, int length) {
        ::SelectObject(dc, Font(face, style));
        ::TextOutW(dc, x, baseline, run, length);
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, run, length, &size);
        x += size.cx;
    });
}

int GdiMeasurer::WideWidth(const TextStyle& style, const std::wstring& text) {
    int width = 0;
    ForEachRun(text, [&](size_t face, const wchar_t* run, int length) {
        ::SelectObject(m_dc.Get(), Font(face, style));
        SIZE size = {};
        ::GetTextExtentPoint32W(m_dc.Get(), run, length, &size);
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
