// The built-in view's fonts: the faces text is drawn in, chosen once per
// process, and a TextMeasurer that measures text for the layout and draws
// it, each character in the first face that draws it. One measurer per
// thread; the faces' coverage tables are shared.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "base/win32/ScopedHandles.h"
#include "ui/html/HtmlLayout.h"

namespace html {

class GdiMeasurer : public TextMeasurer {
public:
    GdiMeasurer();

    int Width(const TextStyle& style, const char* text, size_t length) override;
    void Metrics(const TextStyle& style, int* ascent, int* descent) override;

    // Draws text from x on the baseline; every face shares the line's
    // baseline. dc must draw baseline-aligned (TA_BASELINE).
    void Draw(HDC dc, int x, int baseline, const TextStyle& style, const std::wstring& text);

private:
    HFONT Font(size_t face, const TextStyle& style);
    int WideWidth(const TextStyle& style, const std::wstring& text);
    size_t FaceFor(wchar_t ch);
    template <typename F>
    void ForEachRun(const std::wstring& text, F&& run);

    // The fonts go after the DC they are selected into (members end in
    // reverse order).
    std::unordered_map<int, scoped::Font> m_fonts;
    std::unordered_map<std::string, int> m_widths;
    scoped::MemoryDC m_dc;
};

}  // namespace html
