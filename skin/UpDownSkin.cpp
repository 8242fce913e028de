// The up-down control: two halves with an arrow each, lit under the mouse
// and darkened while held.
#include "skin/Call.h"
#include "skin/Glyphs.h"
#include "skin/Repaint.h"

#include <commctrl.h>


namespace skin {

namespace {

// These values are stored in the window's hover and pressed fields, where kNone means no half.
enum Half { kNone = 0, kUp = 1, kDown = 2 };

bool Horizontal(HWND hwnd) { return (::GetWindowLongPtrA(hwnd, GWL_STYLE) & UDS_HORZ) != 0; }

// Up is the top half (the right half of a horizontal control) of the
// client rectangle r.
RECT HalfRect(const RECT& r, bool horizontal, int half) {
    // The midpoint rounds down, so with an odd size the left or top half is one pixel smaller. For
    // left 0 and right 15, mid is 7: the down half is 7 pixels wide and the up half 8.
    if (horizontal) {
        const int mid = (r.left + r.right) / 2;
        return half == kUp ? RECT{mid, r.top, r.right, r.bottom} : RECT{r.left, r.top, mid, r.bottom};
    }
    const int mid = (r.top + r.bottom) / 2;
    return half == kUp ? RECT{r.left, r.top, r.right, mid} : RECT{r.left, mid, r.right, r.bottom};
}

int HalfAt(HWND hwnd, LPARAM lParam) {
    // The coordinates go through short so that points left of or above the client area, reported
    // while the mouse is captured, stay negative and fall in neither half.
    const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const RECT rect = ClientRect(hwnd);
    const bool horizontal = Horizontal(hwnd);
    // PtInRect excludes the right and bottom edges, so a point on the midline belongs to the half
    // that starts there. A point outside both halves gives kNone.
    for (int half : {kUp, kDown}) {
        const RECT r = HalfRect(rect, horizontal, half);
        if (::PtInRect(&r, p)) return half;
    }
    return kNone;
}

void PaintUpDown(const Call& call, HDC target) {
    const Theme& theme = call.theme;
    const HWND hwnd = call.hwnd;
    const RECT rect = ClientRect(hwnd);
    Canvas canvas(target, rect);
    const HDC dc = canvas.get();
    const bool enabled = ::IsWindowEnabled(hwnd) != FALSE;
    const bool horizontal = Horizontal(hwnd);
    for (int half : {kUp, kDown}) {
        const RECT r = HalfRect(rect, horizontal, half);
        // Disabled overrides everything, and the held half shows as pressed. Hover lights a half
        // only while no half is held, so dragging off a held half does not light the other one.
        const Colour face = !enabled                                         ? Colour::Control
                            : call.window.pressed == half                    ? Colour::ControlPressed
                            : call.window.hover == half && !call.window.pressed ? Colour::ControlHover
                                                                                 : Colour::Control;
        theme.Fill(dc, r, face);
        // Each half draws its own border, so the edge between the halves is twice the border
        // width.
        theme.Outline(dc, r, Colour::Border, theme[Metric::BorderWidth]);
        const Direction direction = horizontal ? (half == kUp ? Direction::Right : Direction::Left)
                                               : (half == kUp ? Direction::Up : Direction::Down);
        DrawArrow(dc, theme, r, direction, enabled ? Colour::Text : Colour::DisabledText);
    }
}

}  // namespace

bool UpDownMessage(const Call& call, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (PaintWhole(call, message, wParam, result, PaintUpDown)) return true;
    switch (message) {
        case WM_MOUSEMOVE:
            call.Hover(HalfAt(call.hwnd, lParam));
            return false;
        case WM_MOUSELEAVE:
            call.Hover(kNone);
            return false;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const int half = HalfAt(call.hwnd, lParam);
            // A double click presses the same way as a single click. A press on neither half
            // stores kNone.
            call.Update([&](SkinnedWindow& w) { w.pressed = half; });
            ::InvalidateRect(call.hwnd, nullptr, FALSE);
            return false;
        }
        case WM_LBUTTONUP:
        // Release, loss of capture, and enabling or disabling all clear the held half, so it
        // cannot stay darkened after the press ends elsewhere.
        case WM_CAPTURECHANGED:
        case WM_ENABLE:
            call.Update([](SkinnedWindow& w) { w.pressed = kNone; });
            ::InvalidateRect(call.hwnd, nullptr, FALSE);
            return false;
        default:
            return false;
    }
}

}  // namespace skin
