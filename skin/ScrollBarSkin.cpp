// The vertical scroll bar of skinned windows. The system draws a scroll bar
// straight to the screen whenever its state changes, so the skin paints it
// again after each message that moved, resized or redrew it.
#include <algorithm>


#include "skin/Call.h"
#include "skin/Glyphs.h"

namespace skin {

namespace {

// True only for a vertical bar that is shown, on screen and taller than zero. GetScrollBarInfo
// needs cbSize set, which is why info is cleared and sized first.
bool BarInfo(HWND hwnd, SCROLLBARINFO& info) {
    info = {};
    info.cbSize = sizeof info;
    return ::GetScrollBarInfo(hwnd, OBJID_VSCROLL, &info) &&
           !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) &&
           info.rcScrollBar.bottom > info.rcScrollBar.top;
}

// Tells apart every state the bar can be drawn in.
LONG_PTR KeyOf(const SCROLLBARINFO& i) {
    // Folds the bar's state, its rectangle, the thumb span and the states of the up (index 1) and
    // down (index 5) arrows into one number with multiplier 31. ScrollBarAfter skips painting when
    // this number matches the last one drawn.
    LONG_PTR key = i.rgstate[0];
    for (LONG v : {i.rcScrollBar.left, i.rcScrollBar.top, i.rcScrollBar.right, i.rcScrollBar.bottom,
                   static_cast<LONG>(i.xyThumbTop), static_cast<LONG>(i.xyThumbBottom), static_cast<LONG>(i.rgstate[1]),
                   static_cast<LONG>(i.rgstate[5])})
        key = key * 31 + v;
    return key;
}

void PaintBar(const Call& call, const SCROLLBARINFO& info) {
    const Theme& theme = call.theme;
    RECT window;
    ::GetWindowRect(call.hwnd, &window);
    RECT bar = info.rcScrollBar;
    ::OffsetRect(&bar, -window.left, -window.top);
    WindowDc windowDc(call.hwnd);
    if (!windowDc.get()) return;
    // The canvas is declared after windowDc, so it copies the bar to the window before the DC is
    // released.
    Canvas canvas(windowDc.get(), bar);
    const HDC dc = canvas.get();
    theme.Fill(dc, bar, Colour::Window);
    const bool unavailable = (info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) != 0;
    // The system's arrow size (Wine's dxyLineButton is not it).
    const int arrow = std::min<int>(::GetSystemMetrics(SM_CYVSCROLL), (bar.bottom - bar.top) / 2);
    const RECT up = {bar.left, bar.top, bar.right, bar.top + arrow};
    const RECT down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    const struct {
        const RECT& rect;
        Direction direction;
        DWORD state;
    } buttons[] = {{up, Direction::Up, info.rgstate[1]}, {down, Direction::Down, info.rgstate[5]}};
    for (const auto& button : buttons) {
        theme.Fill(dc, button.rect, Colour::Control);
        theme.Outline(dc, button.rect, Colour::Border, theme[Metric::BorderWidth]);
        const bool off = unavailable || (button.state & STATE_SYSTEM_UNAVAILABLE);
        DrawArrow(dc, theme, button.rect, button.direction, off ? Colour::DisabledText : Colour::Text);
    }
    // The thumb offsets are relative to the bar's top. No thumb is drawn on a disabled bar or for
    // a thumb of zero height, and it is inset 2 pixels from each side.
    if (!unavailable && info.xyThumbBottom > info.xyThumbTop) {
        const RECT thumb = {bar.left + 2, bar.top + info.xyThumbTop, bar.right - 2, bar.top + info.xyThumbBottom};
        theme.Fill(dc, thumb, Colour::ControlHover);
        theme.Outline(dc, thumb, Colour::Border, theme[Metric::BorderWidth]);
    }
}

}  // namespace

// Called after the window has handled message. The listed messages always repaint; any other
// message repaints only when the bar's key has changed. The new key is stored before painting.
void ScrollBarAfter(const Call& call, UINT message) {
    SCROLLBARINFO info;
    if (!BarInfo(call.hwnd, info)) return;
    const LONG_PTR key = KeyOf(info);
    const bool redrawn = message == WM_NCPAINT || message == WM_VSCROLL || message == WM_NCLBUTTONDOWN ||
                         message == WM_NCLBUTTONDBLCLK || message == WM_NCLBUTTONUP || message == WM_SIZE ||
                         message == WM_WINDOWPOSCHANGED || message == WM_ENABLE || message == WM_SHOWWINDOW;
    if (!redrawn && key == call.window.scrollKey) return;
    call.Update([key](SkinnedWindow& w) { w.scrollKey = key; });
    PaintBar(call, info);
}

}  // namespace skin
