// The loaded skin: its palette and the GDI objects made from it. One exists
// while a skin is applied; its destruction frees every object it made.
#pragma once

#include <windows.h>

#include "skin/Gdi.h"
#include "skin/Palette.h"

namespace skin {

class Theme {
public:
    explicit Theme(const Palette& palette);

    COLORREF operator[](Colour c) const { return palette[c]; }
    int operator[](Metric m) const { return palette[m]; }
    HBRUSH BrushOf(Colour c) const { return m_brushes[static_cast<int>(c)].get(); }
    HFONT CaptionFont() const { return m_captionFont.get(); }
    // Every object was made (not so when the process is out of GDI objects).
    bool Complete() const;

    void Fill(HDC dc, const RECT& rect, Colour c) const { ::FillRect(dc, &rect, BrushOf(c)); }
    // A rectangle's outline, width pixels thick, inside rect.
    void Outline(HDC dc, const RECT& rect, Colour c, int width) const;

    const Palette palette;

private:
    Brush m_brushes[kColourCount];
    Font m_captionFont;
};

}  // namespace skin
