/*
 * Builds, from a palette, the GDI objects the skin draws with. These are a solid brush per palette
 * colour, a dimmed glyph colour and brush for each of the inactive and active captions, and a bold
 * caption font. A failed creation does not stop the others, which is why Complete checks every
 * object.
 */
#include "skin/Theme.h"

namespace skin {

namespace {

// Averages each channel with integer division, so odd sums round down: (255,0,0) and (0,0,255)
// give (127,0,127).
COLORREF Halfway(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

}  // namespace

Theme::Theme(const Palette& p) : palette(p) {
    for (int i = 0; i < kColourCount; ++i) m_brushes[i].reset(::CreateSolidBrush(palette.colours[i]));
    for (const bool active : {false, true}) {
        const COLORREF caption = palette[active ? Colour::Caption : Colour::CaptionInactive];
        // The bool indexes the arrays, so index 0 is the inactive caption and index 1 the active
        // one.
        m_disabledGlyph[active] = Halfway(palette[Colour::DisabledText], caption);
        m_disabledGlyphBrushes[active].reset(::CreateSolidBrush(m_disabledGlyph[active]));
    }
    NONCLIENTMETRICSA metrics = {};
    // The size of the structure before Vista: accepted by every system.
    metrics.cbSize = offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA);
    LOGFONTA caption = {};
    // If the system metrics cannot be read, the font falls back to a 12-pixel character height in
    // the default character set. It is made bold either way.
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        caption = metrics.lfCaptionFont;
    } else {
        caption.lfHeight = -12;
        caption.lfCharSet = DEFAULT_CHARSET;
    }
    caption.lfWeight = FW_BOLD;
    m_captionFont.reset(::CreateFontIndirectA(&caption));
}

bool Theme::Complete() const {
    for (const Brush& brush : m_brushes)
        if (!brush.get()) return false;
    for (const Brush& brush : m_disabledGlyphBrushes)
        if (!brush.get()) return false;
    return m_captionFont.get() != nullptr;
}

void Theme::Outline(HDC dc, const RECT& r, Colour c, int width) const {
    const HBRUSH brush = BrushOf(c);
    // The top and bottom strips span the full width, and the side strips stop short of them, so
    // each corner is filled once. For r = (0,0,10,10) and width 2, the sides cover rows 2 to 8.
    const RECT sides[4] = {
        {r.left, r.top, r.right, r.top + width},
        {r.left, r.bottom - width, r.right, r.bottom},
        {r.left, r.top + width, r.left + width, r.bottom - width},
        {r.right - width, r.top + width, r.right, r.bottom - width},
    };
    for (const RECT& side : sides) ::FillRect(dc, &side, brush);
}

}  // namespace skin
