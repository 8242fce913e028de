// Edits and list boxes: a dark field with a border that turns to the accent
// colour with the focus; the list box draws its items itself so that the
// selection takes the accent colour.
#include <vector>

#include "skin/Call.h"
#include "skin/Repaint.h"

namespace skin {

namespace {

// Over the border the system drew: one line of Border (Accent with the
// focus), the rest of its width in the field colour.
void PaintBorder(const Call& call) {
    // The border width is how far the client's screen origin lies right of the window's left edge.
    // A 2-pixel edge, for example, gets one Border or Accent line and one line of Field. With no
    // border, nothing is drawn.
    RECT screen, client;
    ::GetWindowRect(call.hwnd, &screen);
    ::GetClientRect(call.hwnd, &client);
    POINT origin = {0, 0};
    ::ClientToScreen(call.hwnd, &origin);
    const int width = origin.x - screen.left;
    if (width <= 0) return;
    WindowDc dc(call.hwnd);
    if (!dc.get()) return;
    const RECT all = {0, 0, screen.right - screen.left, screen.bottom - screen.top};
    // The accent colour needs the window to be enabled as well as focused, so a disabled control
    // holding the focus keeps the plain border.
    const bool focused = ::GetFocus() == call.hwnd && ::IsWindowEnabled(call.hwnd);
    call.theme.Outline(dc.get(), all, focused ? Colour::Accent : Colour::Border, 1);
    if (width > 1) {
        RECT inner = all;
        ::InflateRect(&inner, -1, -1);
        call.theme.Outline(dc.get(), inner, Colour::Field, width - 1);
    }
}

// The original procedure draws the system border first, and the skin paints over it. Focus and
// enable changes also repaint the border, since its colour depends on both. IsWindow skips windows
// the message destroyed.
bool BorderMessage(const Call& call, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_NCPAINT:
            result = call.Original(message, wParam, lParam);
            PaintBorder(call);
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            result = call.Original(message, wParam, lParam);
            if (::IsWindow(call.hwnd)) PaintBorder(call);
            return true;
        default:
            return false;
    }
}

// Fills the whole client area with Field, then walks the items from the top index down. It stops
// at the first item that starts below the client area, or when LB_GETITEMRECT fails.
void PaintList(const Call& call, HDC target) {
    const Theme& theme = call.theme;
    const HWND hwnd = call.hwnd;
    const RECT rect = ClientRect(hwnd);
    Canvas canvas(target, rect);
    const HDC dc = canvas.get();
    theme.Fill(dc, rect, Colour::Field);
    Selection font(dc, FontOf(hwnd));
    ::SetBkMode(dc, TRANSPARENT);

    const LONG style = static_cast<LONG>(::GetWindowLongPtrA(hwnd, GWL_STYLE));
    // Multiple-selection lists ask each item through LB_GETSEL. Single-selection lists compare the
    // index with LB_GETCURSEL, which with no selection returns LB_ERR (-1) and so matches no item.
    const bool multiple = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    const bool enabled = ::IsWindowEnabled(hwnd) != FALSE;
    const bool focused = ::GetFocus() == hwnd;
    const LRESULT count = ::SendMessageW(hwnd, LB_GETCOUNT, 0, 0);
    const LRESULT current = ::SendMessageW(hwnd, LB_GETCURSEL, 0, 0);
    const LRESULT caret = ::SendMessageW(hwnd, LB_GETCARETINDEX, 0, 0);
    std::vector<wchar_t> text;
    for (LRESULT i = ::SendMessageW(hwnd, LB_GETTOPINDEX, 0, 0); i >= 0 && i < count; ++i) {
        RECT item;
        if (::SendMessageW(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
            break;
        if (item.top >= rect.bottom) break;
        const bool selected = multiple ? ::SendMessageW(hwnd, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 : i == current;
        // A selection in a disabled list is filled with Border instead of Accent.
        if (selected) theme.Fill(dc, item, enabled ? Colour::Accent : Colour::Border);
        ::SetTextColor(dc, theme[!enabled ? Colour::DisabledText : selected ? Colour::AccentText : Colour::FieldText]);
        const LRESULT length = ::SendMessageW(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length > 0) {
            // The buffer is one longer than LB_GETTEXTLEN, for the terminator, and is reused from
            // item to item.
            text.assign(static_cast<size_t>(length) + 1, L'\0');
            const LRESULT copied =
                ::SendMessageW(hwnd, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
            RECT textRect = item;
            textRect.left += 3;
            if (copied > 0)
                ::DrawTextW(dc, text.data(), static_cast<int>(copied), &textRect,
                            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_EXPANDTABS);
        }
        // The caret box uses AccentText on a selected item, so it stays visible against the accent
        // fill.
        if (focused && i == caret) theme.Outline(dc, item, selected ? Colour::AccentText : Colour::Accent, 1);
    }
}

}  // namespace

bool EditMessage(const Call& call, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return BorderMessage(call, message, wParam, lParam, result);
}

bool ListBoxMessage(const Call& call, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Paint messages are answered whole by PaintList. The cases below keep the skin's picture in
    // step with changes the list would otherwise show in its own colours.
    if (PaintWhole(call, message, wParam, result, PaintList)) return true;
    switch (message) {
        case WM_NCPAINT:
            return BorderMessage(call, message, wParam, lParam, result);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            BorderMessage(call, message, wParam, lParam, result);
            // Focus and enable changes alter the item colours as well as the border, so the whole
            // list is repainted at once.
            if (::IsWindow(call.hwnd)) ::RedrawWindow(call.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            return true;
        case WM_MOUSEMOVE:
            // Mouse moves change the selection only while the list holds the capture, as when
            // dragging over items; other moves go to the original procedure.
            if (::GetCapture() != call.hwnd) return false;
            result = AnswerAndRepaint(call, message, wParam, lParam);
            return true;
        // The list draws its selection at once for these.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_TIMER:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_MOUSEWHEEL:
        case LB_SETCURSEL:
        case LB_SETSEL:
        case LB_SELITEMRANGE:
        case LB_SELITEMRANGEEX:
        case LB_SETCARETINDEX:
        case LB_SETTOPINDEX:
        case LB_SELECTSTRING:
            // These messages go through AnswerAndRepaint instead of the plain original procedure.
            result = AnswerAndRepaint(call, message, wParam, lParam);
            return true;
        case LB_RESETCONTENT:
        case LB_ADDSTRING:
        case LB_INSERTSTRING:
        case LB_DELETESTRING:
        case LB_SETITEMHEIGHT:
        case WM_SETFONT:
            // Changes to content, item height or font only invalidate the list; the next paint
            // reaches PaintList.
            result = call.Original(message, wParam, lParam);
            ::InvalidateRect(call.hwnd, nullptr, FALSE);
            return true;
        default:
            return false;
    }
}

}  // namespace skin
