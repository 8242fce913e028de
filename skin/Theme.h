// The loaded skin: its palette and the GDI objects made from it. One exists
// while a skin is applied; its destruction frees every object it made.
#pragma once

#include <windows.h>

#include "skin/Gdi.h"
#include "skin/Palette.h"

namespace skin {

// A colour with its brush, for shapes drawn with a pen and filled.
struct Ink {
    COLORREF colour;
    HBRUSH brush;
};

class Theme {
public:
    explicit Theme(const Palette& palette);

    COLORREF operator[](Colour c) const { return palette[c]; }
    int operator[](Metric m) const { return palette[m]; }
    HBRUSH BrushOf(Colour c) const { return m_brushes[static_cast<int>(c)].get(); }
    Ink InkOf(Colour c) const { return {palette[c], BrushOf(c)}; }
    // A disabled caption button's glyph on the active or inactive caption:
    // halfway from the disabled text colour to the caption, so that it is
    // dimmer than the inactive caption's own glyphs.
    Ink DisabledGlyph(bool active) const { return {m_disabledGlyph[active], m_disabledGlyphBrushes[active].get()}; }
    HFONT CaptionFont() const { return m_captionFont.get(); }
    // Every object was made (not so when the process is out of GDI objects).
    bool Complete() const;

    void Fill(HDC dc, const RECT& rect, Colour c) const { ::FillRect(dc, &rect, BrushOf(c)); }
    // A rectangle's outline, width pixels thick, inside rect.
    void Outline(HDC dc, const RECT& rect, Colour c, int width) const;

    const Palette palette;

private:
    Brush m_brushes[kColourCount];
    COLORREF m_disabledGlyph[2];  // on the inactive caption, on the active one
    Brush m_disabledGlyphBrushes[2];
    Font m_captionFont;
};

}  // namespace skin
