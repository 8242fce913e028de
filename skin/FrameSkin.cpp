// The frame and caption of top-level windows: the skin paints the whole
// non-client area, with its own close, maximise and minimise buttons, and
// answers which of them the mouse is on.
#include <algorithm>
#include <string>

#include "skin/Call.h"
#include "skin/Dpi.h"
#include "skin/Repaint.h"

namespace skin {

namespace {

// The Part values index Layout's buttons and enabled arrays and kHits, with kPartCount sizing
// them. kNone (0) also means no part in the hover and pressed fields.
enum Part { kNone = 0, kClose = 1, kMaximize = 2, kMinimize = 3, kPartCount = 4 };

// Every rectangle is in window coordinates. A layout is rebuilt from the window's current size and
// styles for each message that needs one, never stored.
struct Layout {
    RECT window = {};    // the window, at (0, 0)
    RECT client = {};    // the client area in window coordinates
    RECT caption = {};
    RECT icon = {};
    RECT text = {};
    RECT buttons[kPartCount] = {};  // empty where a button is absent
    bool enabled[kPartCount] = {};
    int dpi = kDesignDpi;  // the window's: the skin's own lengths scale with it
};

// A zero-initialised rectangle has no width and so counts as absent.
bool Present(const RECT& r) { return r.right > r.left; }

// Tries the window's small icon, then its big icon, then the class's small and big icons; the
// result is null when none is set.
HICON IconOf(HWND hwnd) {
    HICON icon = reinterpret_cast<HICON>(::SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(::SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0));
    if (!icon) icon = reinterpret_cast<HICON>(::GetClassLongPtrA(hwnd, GCLP_HICONSM));
    if (!icon) icon = reinterpret_cast<HICON>(::GetClassLongPtrA(hwnd, GCLP_HICON));
    return icon;
}

// False when the window has a menu bar or is minimised: then it keeps the
// system's frame.
bool MakeLayout(HWND hwnd, Layout& layout) {
    // Minimised windows and windows with a menu bar return false, so the system keeps drawing
    // their frames.
    if (::IsIconic(hwnd) || ::GetMenu(hwnd)) return false;
    RECT screen, client;
    ::GetWindowRect(hwnd, &screen);
    ::GetClientRect(hwnd, &client);
    POINT origin = {0, 0};
    ::ClientToScreen(hwnd, &origin);
    const int width = screen.right - screen.left, height = screen.bottom - screen.top;
    layout.window = {0, 0, width, height};
    layout.dpi = DpiOf(hwnd);
    const int dpi = layout.dpi;
    layout.client = {origin.x - screen.left, origin.y - screen.top, origin.x - screen.left + client.right,
                     origin.y - screen.top + client.bottom};
    // The border is the client's left offset, and the caption runs from the border down to the
    // client's top. A negative border, or a caption under 8 pixels tall, leaves the system's
    // frame.
    const int border = layout.client.left;
    if (border < 0 || layout.client.top - border < 8) return false;
    layout.caption = {border, border, width - border, layout.client.top};

    const LONG style = static_cast<LONG>(::GetWindowLongPtrA(hwnd, GWL_STYLE));
    const LONG exStyle = static_cast<LONG>(::GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
    const int captionHeight = layout.caption.bottom - layout.caption.top;
    // Buttons are 2 pixels shorter than the caption, 3:2 wide and centred. A 23-pixel caption, for
    // example, gives 21×31 buttons starting 1 pixel down.
    const int buttonHeight = captionHeight - 2;
    const int buttonWidth = buttonHeight * 3 / 2;
    const int top = layout.caption.top + (captionHeight - buttonHeight) / 2;
    int right = layout.caption.right;
    // Buttons are placed right to left, each flush against the last, and right ends at the
    // leftmost button's left edge.
    auto place = [&](Part part, bool enabled) {
        layout.buttons[part] = {right - buttonWidth, top, right, top + buttonHeight};
        layout.enabled[part] = enabled;
        right -= buttonWidth;
    };
    if (style & WS_SYSMENU) {
        place(kClose, true);
        // Either box style brings both buttons, the missing one disabled. Tool windows get the
        // close button only.
        if ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !(exStyle & WS_EX_TOOLWINDOW)) {
            place(kMaximize, (style & WS_MAXIMIZEBOX) != 0);
            place(kMinimize, (style & WS_MINIMIZEBOX) != 0);
        }
    }
    // The title starts 8 pixels in at 96 DPI. With an icon, it starts 6 pixels past the icon,
    // which itself sits 4 pixels in and is vertically centred.
    int left = layout.caption.left + ForDpi(8, dpi);
    if ((style & WS_SYSMENU) && !(exStyle & WS_EX_TOOLWINDOW) && IconOf(hwnd)) {
        const int size = MetricForDpi(SM_CXSMICON, dpi);
        const int iconTop = layout.caption.top + (captionHeight - size) / 2;
        const int iconLeft = layout.caption.left + ForDpi(4, dpi);
        layout.icon = {iconLeft, iconTop, iconLeft + size, iconTop + size};
        left = layout.icon.right + ForDpi(6, dpi);
    }
    // The title stops 4 scaled pixels short of the leftmost button, or of the caption's right end
    // when there are no buttons.
    layout.text = {left, layout.caption.top, right - ForDpi(4, dpi), layout.caption.bottom};
    return true;
}

// A rectangle's outline, width pixels thick, inside r.
void Frame(HDC dc, const RECT& r, HBRUSH brush, int width) {
    // Top, bottom, left and right bands, which overlap at the corners.
    const RECT sides[4] = {{r.left, r.top, r.right, r.top + width},
                           {r.left, r.bottom - width, r.right, r.bottom},
                           {r.left, r.top, r.left + width, r.bottom},
                           {r.right - width, r.top, r.right, r.bottom}};
    for (const RECT& side : sides) ::FillRect(dc, &side, brush);
}

// The caption font at the window's DPI: the theme's is the system's.
Font CaptionFontFor(const Theme& theme, int dpi) {
    // At the system DPI the Font returned is empty, so the caller falls back to the theme's font.
    // Otherwise the height is scaled: -12 at a system DPI of 96 becomes -18 at 144.
    LOGFONTA font = {};
    if (dpi == SystemDpi() || !::GetObjectA(theme.CaptionFont(), sizeof font, &font)) return Font();
    font.lfHeight = ::MulDiv(font.lfHeight, dpi, SystemDpi());
    return Font(::CreateFontIndirectA(&font));
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

void DrawGlyph(HDC dc, const Theme& theme, Part part, const RECT& button, Ink ink, bool zoomed, int dpi) {
    // The glyph is a centred square: the smaller side of the button less the inset on both sides,
    // but never under 5 pixels at 96 DPI.
    const int inset = ForDpi(theme[Metric::CaptionButtonInset], dpi);
    const int size =
        std::max<int>(ForDpi(5, dpi), std::min(button.right - button.left, button.bottom - button.top) - 2 * inset);
    const int x = (button.left + button.right - size) / 2, y = (button.top + button.bottom - size) / 2;
    const int line = std::max(1, ForDpi(1, dpi));  // the glyphs' lines and bars
    Pen pen(::CreatePen(PS_SOLID, 1, ink.colour));
    Selection usePen(dc, pen.get());
    switch (part) {
        case kClose:
            // Each diagonal is drawn 2×line times, shifted a pixel right each time; at 192 DPI
            // line is 2, so there are four strokes.
            for (int d = 0; d < 2 * line; ++d) {  // two pixels wide at 96 DPI
                Line(dc, x + d, y, x + size + d, y + size);
                // LineTo leaves out its end point, so this diagonal runs from y+size-1 up to y-1
                // to mirror the first one.
                Line(dc, x + d, y + size - 1, x + size + d, y - 1);
            }
            break;
        case kMaximize:
            // For a maximised window there are two overlapping squares, three quarters of size
            // each: the back one shows only its top and right edges, and the front one a full
            // outline. A size of 10, for example, gives squares of 7.
            if (zoomed) {
                const int s = size * 3 / 4;
                const RECT back = {x + size - s, y, x + size, y + s};
                const RECT front = {x, y + size - s, x + s, y + size};
                const RECT backTop = {back.left, back.top, back.right, back.top + line};
                const RECT backSide = {back.right - line, back.top, back.right, back.bottom};
                ::FillRect(dc, &backTop, ink.brush);
                ::FillRect(dc, &backSide, ink.brush);
                Frame(dc, front, ink.brush, line);
            } else {
                const RECT box = {x, y, x + size, y + size};
                Frame(dc, box, ink.brush, line);
                // The bar just below the top edge makes the box's top twice as thick as its other
                // sides.
                const RECT bar = {x, y + line, x + size, y + 2 * line};
                ::FillRect(dc, &bar, ink.brush);
            }
            break;
        case kMinimize: {
            // The minimise glyph is a bar 2×line thick along the bottom of the square.
            const RECT bar = {x, y + size - 2 * line, x + size, y + size};
            ::FillRect(dc, &bar, ink.brush);
            break;
        }
        default:
            break;
    }
}

// The client area is clipped out, so only the frame is touched. The sides and bottom are filled
// directly, the caption band is drawn on a Canvas, and the outline goes on last, over both.
void PaintFrame(const Call& call, const Layout& layout, bool active, int hover, int pressed) {
    const Theme& theme = call.theme;
    WindowDc windowDc(call.hwnd);
    const HDC dc = windowDc.get();
    if (!dc) return;
    ::ExcludeClipRect(dc, layout.client.left, layout.client.top, layout.client.right, layout.client.bottom);
    const Colour background = active ? Colour::Caption : Colour::CaptionInactive;
    const RECT& w = layout.window;
    // The sides and the bottom; the caption band is drawn off screen.
    const RECT sides[3] = {{0, layout.caption.bottom, layout.client.left, w.bottom},
                           {layout.client.right, layout.caption.bottom, w.right, w.bottom},
                           {layout.client.left, layout.client.bottom, layout.client.right, w.bottom}};
    for (const RECT& side : sides) theme.Fill(dc, side, background);
    {
        Canvas canvas(dc, {0, 0, w.right, layout.caption.bottom});
        const HDC c = canvas.get();
        theme.Fill(c, {0, 0, w.right, layout.caption.bottom}, background);
        if (Present(layout.icon))
            if (HICON icon = IconOf(call.hwnd))
                ::DrawIconEx(c, layout.icon.left, layout.icon.top, icon, layout.icon.right - layout.icon.left,
                             layout.icon.bottom - layout.icon.top, 0, nullptr, DI_NORMAL);
        const std::wstring title = TextOf(call.hwnd);
        const Font scaled = CaptionFontFor(theme, layout.dpi);
        Selection font(c, scaled.get() ? scaled.get() : theme.CaptionFont());
        ::SetBkMode(c, TRANSPARENT);
        ::SetTextColor(c, theme[active ? Colour::CaptionText : Colour::CaptionInactiveText]);
        RECT text = layout.text;
        ::DrawTextW(c, title.c_str(), static_cast<int>(title.size()), &text,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        for (int part = kClose; part < kPartCount; ++part) {
            const RECT& button = layout.buttons[part];
            if (!Present(button)) continue;
            const bool enabled = layout.enabled[part];
            // The pressed fill shows only while the pointer is still on the pressed button, and
            // the hover fill only when nothing is pressed.
            if (enabled && pressed == part && hover == part)
                theme.Fill(c, button, Colour::ControlPressed);
            else if (enabled && hover == part && !pressed)
                theme.Fill(c, button, part == kClose ? Colour::CloseHover : Colour::ControlHover);
            // A hovered button in an inactive window takes the active caption text colour.
            // Disabled buttons use the theme's disabled glyph for the window's state.
            const Ink glyph = !enabled ? theme.DisabledGlyph(active)
                              : theme.InkOf(active || hover == part ? Colour::CaptionText : Colour::CaptionInactiveText);
            DrawGlyph(c, theme, static_cast<Part>(part), button, glyph, ::IsZoomed(call.hwnd) != FALSE, layout.dpi);
        }
    }
    // The theme's border width is a length at 96 DPI, scaled to the window's DPI.
    theme.Outline(dc, w, active ? Colour::Accent : Colour::Border, ForDpi(theme[Metric::BorderWidth], layout.dpi));
}

// Paints with the window's state as it is now, from a layout made for
// this message.
bool Paint(const Call& call, const Layout& layout) {
    // The state is read from the windows list rather than the Call's record, because Update calls
    // earlier in the same message have changed it since the Call was built.
    const auto window = call.windows.Find(call.hwnd);
    if (!window) return false;
    PaintFrame(call, layout, window->active, window->hover, window->pressed);
    return true;
}

bool Paint(const Call& call) {
    Layout layout;
    // False when MakeLayout declines, which for WM_NCPAINT leaves the answer to the original
    // procedure.
    return MakeLayout(call.hwnd, layout) && Paint(call, layout);
}

// The system's answer for each part; kNone stands for the rest of the caption.
const LRESULT kHits[kPartCount] = {HTCAPTION, HTCLOSE, HTMAXBUTTON, HTMINBUTTON};

// The answers of the system that fall on the caption, which the skin
// answers from its own layout.
bool OnCaption(LRESULT hit) {
    // HTSYSMENU and HTHELP are included, so the system's own icon and help areas are also
    // re-answered from the skin's layout.
    return hit == HTCAPTION || hit == HTSYSMENU || hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON ||
           hit == HTHELP;
}

// The caption part under a point of the screen: a button, or minus the
// system's answer for the rest of the window.
int PartAt(HWND hwnd, const Layout& layout, POINT screen, LRESULT systemAnswer) {
    // A negative result carries a system hit-test code, so one int holds either a button or
    // another answer. A point on the left border, for example, gives -HTLEFT, which HitOfPart
    // turns back into HTLEFT. The caption left of the title, beside an icon, gives -HTSYSMENU.
    RECT at;
    ::GetWindowRect(hwnd, &at);
    const POINT p = {screen.x - at.left, screen.y - at.top};
    for (int part = kClose; part < kPartCount; ++part)
        if (Present(layout.buttons[part]) && ::PtInRect(&layout.buttons[part], p)) return part;
    if (Present(layout.icon) && p.x < layout.text.left && ::PtInRect(&layout.caption, p)) return -HTSYSMENU;
    // Caption answers outside the skin's buttons become plain HTCAPTION, so the system's own
    // button positions never show through.
    return OnCaption(systemAnswer) ? -HTCAPTION : -static_cast<int>(systemAnswer);
}

// The loop starts at kClose, so HTCAPTION and every other code map to kNone.
int PartOfHit(WPARAM hit) {
    for (int part = kClose; part < kPartCount; ++part)
        if (static_cast<LRESULT>(hit) == kHits[part]) return part;
    return kNone;
}

// kNone (0) maps to HTCAPTION, the buttons to their system codes, and negative values back to the
// code they carry.
LRESULT HitOfPart(int part) { return part < 0 ? -part : kHits[part]; }

POINT ScreenPoint(HWND hwnd, LPARAM lParam) {
    // The casts keep coordinates signed. With the capture held, the pointer can be left of or
    // above the client area, giving negative client coordinates.
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ClientToScreen(hwnd, &p);
    return p;
}

}  // namespace

// Returning false lets the original procedure answer, even after state was updated. Returning true
// means result holds the answer.
bool FrameMessage(const Call& call, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const HWND hwnd = call.hwnd;
    const SkinnedWindow& window = call.window;
    switch (message) {
        case WM_NCPAINT:
            // When no layout can be made, Paint returns false and the system draws its own frame.
            result = 0;
            return Paint(call);
        case WM_NCACTIVATE: {
            Layout layout;
            if (!MakeLayout(hwnd, layout)) return false;
            // The active state is stored before painting, so Paint draws the new state. The result
            // is still the system's answer to the activation change.
            call.Update([&](SkinnedWindow& w) { w.active = wParam != FALSE; });
            // -1: the system keeps its state but paints nothing.
            result = call.Original(message, wParam, -1);
            Paint(call, layout);
            return true;
        }
        case WM_SETTEXT:
        case WM_SETICON:
        case WM_SYSCOMMAND:
        case WM_ENABLE:
        case WM_STYLECHANGED:
            // The system paints the caption at once for these.
            result = call.Original(message, wParam, lParam);
            // The IsWindow check matters because these messages, such as a close command, may
            // destroy the window.
            if (::IsWindow(hwnd)) Paint(call);
            return true;
        case WM_NCHITTEST: {
            result = call.Original(message, wParam, lParam);
            Layout layout;
            // Only answers on the caption are remapped; border answers such as HTLEFT stay as the
            // system gave them, so resizing is unchanged.
            if (OnCaption(result) && MakeLayout(hwnd, layout)) {
                // WM_NCHITTEST carries screen coordinates, so no conversion is needed here.
                const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                result = HitOfPart(PartAt(hwnd, layout, p, result));
            }
            return true;
        }
        case WM_NCMOUSEMOVE:
            // The original procedure still gets the move; Hover asks for a non-client leave notice
            // so the highlight clears on exit.
            call.Hover(PartOfHit(wParam), true);
            return false;
        case WM_NCMOUSELEAVE:
            call.Hover(kNone, true);
            return false;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: {
            const int part = PartOfHit(wParam);
            // Clicks outside the buttons, on the caption or icon, go to the system for dragging
            // and the system menu.
            if (part == kNone) return false;
            Layout layout;
            if (!MakeLayout(hwnd, layout)) return false;
            // A click on a disabled button is swallowed without pressing it.
            if (layout.enabled[part]) {
                // With the capture set, moves and the release come as client messages wherever the
                // pointer goes. The WM_MOUSEMOVE and WM_LBUTTONUP cases below handle them only
                // while a button is pressed.
                call.Update([&](SkinnedWindow& w) { w.pressed = part, w.hover = part; });
                ::SetCapture(hwnd);
                Paint(call, layout);
            }
            result = 0;
            return true;
        }
        case WM_MOUSEMOVE:
            if (!window.pressed) return false;
            {
                Layout layout;
                const bool laidOut = MakeLayout(hwnd, layout);
                const int part = laidOut ? PartAt(hwnd, layout, ScreenPoint(hwnd, lParam), HTCAPTION) : kNone;
                // The button looks hovered only while the pointer is on the pressed button. Press
                // close and drag onto maximise, for example, and hover becomes kNone.
                const int over = part == window.pressed ? part : kNone;
                if (over != window.hover) {
                    call.Update([&](SkinnedWindow& w) { w.hover = over; });
                    if (laidOut) Paint(call, layout);
                }
            }
            result = 0;
            return true;
        case WM_LBUTTONUP:
            if (!window.pressed) return false;
            {
                Layout layout;
                // The part under the pointer at release decides: releasing anywhere other than the
                // pressed button sends no command.
                const int part = MakeLayout(hwnd, layout) ? PartAt(hwnd, layout, ScreenPoint(hwnd, lParam), HTCAPTION)
                                                          : kNone;
                ::ReleaseCapture();
                if (part == window.pressed) {
                    // The maximise button restores a maximised window. The command is posted, so
                    // it runs after this message returns and the capture is released.
                    const WPARAM command = part == kClose      ? SC_CLOSE
                                           : part == kMinimize ? SC_MINIMIZE
                                           : ::IsZoomed(hwnd)  ? SC_RESTORE
                                                               : SC_MAXIMIZE;
                    ::PostMessageA(hwnd, WM_SYSCOMMAND, command, 0);
                }
            }
            result = 0;
            return true;
        case WM_CAPTURECHANGED:
            // Any loss of capture, including the ReleaseCapture on button up, clears the pressed
            // and hover state and repaints. The original procedure still sees the message.
            if (window.pressed) {
                call.Update([&](SkinnedWindow& w) { w.pressed = kNone, w.hover = kNone; });
                Paint(call);
            }
            return false;
        default:
            return false;
    }
}

}  // namespace skin
