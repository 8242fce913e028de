/*
 * Draws a filled triangle centred in a rectangle. It works out the three corners from the centre
 * and from a size of a quarter of the shorter side, then fills and outlines them in one theme
 * colour.
 */
#include "skin/Glyphs.h"

#include <algorithm>

namespace skin {

void DrawArrow(HDC dc, const Theme& theme, const RECT& r, Direction direction, Colour colour) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The size is never under 2. For a 16 by 20 rect: 16/4 gives size 4, half 2, rest 2. A rect 7
    // wide still gets size 2.
    const int size = std::max<int>(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    const int half = size / 2, rest = size - size / 2;
    POINT arrow[3];
    switch (direction) {
        case Direction::Up:
            arrow[0] = {cx - size, cy + half}, arrow[1] = {cx + size, cy + half}, arrow[2] = {cx, cy - rest};
            break;
        case Direction::Down:
            arrow[0] = {cx - size, cy - half}, arrow[1] = {cx + size, cy - half}, arrow[2] = {cx, cy + rest};
            break;
        case Direction::Left:
            arrow[0] = {cx + half, cy - size}, arrow[1] = {cx + half, cy + size}, arrow[2] = {cx - rest, cy};
            break;
        case Direction::Right:
            arrow[0] = {cx - half, cy - size}, arrow[1] = {cx - half, cy + size}, arrow[2] = {cx + rest, cy};
            break;
    }
    Selection brush(dc, theme.BrushOf(colour));
    Pen pen(::CreatePen(PS_SOLID, 1, theme[colour]));
    // The pen is declared before usePen, so usePen restores the old pen first and only then is the
    // pen deleted.
    Selection usePen(dc, pen.get());
    ::Polygon(dc, arrow, 3);
}

}  // namespace skin
