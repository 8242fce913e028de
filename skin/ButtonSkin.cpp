// Push buttons (text, icon or bitmap) and check boxes, painted whole by the
// skin: face, border, hover, pressed, focus and disabled states.
#include <algorithm>

#include "skin/Call.h"
#include "skin/Repaint.h"

namespace skin {

namespace {

struct ButtonState {
    bool enabled;
    bool focused;
    bool hover;
    bool pushed;
    LRESULT check;
    LONG style;
};

ButtonState StateOf(const Call& call) {
    const HWND hwnd = call.hwnd;
    ButtonState s;
    s.enabled = ::IsWindowEnabled(hwnd) != FALSE;
    s.focused = ::GetFocus() == hwnd;
    s.hover = s.enabled && call.window.hover != 0;
    const LRESULT state = ::SendMessageA(hwnd, BM_GETSTATE, 0, 0);
    s.pushed = (state & BST_PUSHED) != 0;
    s.check = ::SendMessageA(hwnd, BM_GETCHECK, 0, 0);
    s.style = static_cast<LONG>(::GetWindowLongPtrA(hwnd, GWL_STYLE));
    return s;
}

UINT PrefixFlag(HWND hwnd) {
    return (::SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
}

SIZE IconSize(HICON icon) {
    SIZE size = {0, 0};
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info)) return size;
    // GetIconInfo makes copies of the icon's bitmaps, ours to delete.
    Bitmap colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bits = {};
    if (colour.get() && ::GetObjectA(colour.get(), sizeof bits, &bits)) {
        size = {bits.bmWidth, bits.bmHeight};
    } else if (mask.get() && ::GetObjectA(mask.get(), sizeof bits, &bits)) {
        size = {bits.bmWidth, bits.bmHeight / 2};
    }
    return size;
}

void DrawImage(HDC dc, HWND hwnd, const ButtonState& s, const RECT& area) {
    if (s.style & BS_ICON) {
        const HICON icon = reinterpret_cast<HICON>(::SendMessageA(hwnd, BM_GETIMAGE, IMAGE_ICON, 0));
        if (!icon) return;
        const SIZE size = IconSize(icon);
        const int x = (area.left + area.right - size.cx) / 2, y = (area.top + area.bottom - size.cy) / 2;
        if (s.enabled)
            ::DrawIconEx(dc, x, y, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
        else
            ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, size.cx, size.cy,
                         DST_ICON | DSS_DISABLED);
        return;
    }
    const HBITMAP bitmap = reinterpret_cast<HBITMAP>(::SendMessageA(hwnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP bits = {};
    if (!bitmap || !::GetObjectA(bitmap, sizeof bits, &bits)) return;
    const int x = (area.left + area.right - bits.bmWidth) / 2, y = (area.top + area.bottom - bits.bmHeight) / 2;
    ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, bits.bmWidth, bits.bmHeight,
                 DST_BITMAP | (s.enabled ? 0 : DSS_DISABLED));
}

void PaintPushButton(const Call& call, HDC target) {
    const Theme& theme = call.theme;
    const ButtonState s = StateOf(call);
    const RECT rect = ClientRect(call.hwnd);
    Canvas canvas(target, rect);
    const HDC dc = canvas.get();
    const bool isDefault = (s.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    const Colour face = !s.enabled ? Colour::Control
                        : s.pushed ? Colour::ControlPressed
                        : s.hover  ? Colour::ControlHover
                                   : Colour::Control;
    theme.Fill(dc, rect, face);
    const int border = theme[Metric::BorderWidth];
    theme.Outline(dc, rect, s.enabled && (isDefault || s.pushed) ? Colour::Accent : Colour::Border, border);
    if (s.focused && s.enabled) theme.Outline(dc, rect, Colour::Accent, theme[Metric::FocusWidth]);

    RECT content = rect;
    const int inset = border + theme[Metric::FocusWidth];
    ::InflateRect(&content, -inset, -inset);
    if (s.pushed) ::OffsetRect(&content, 1, 1);
    if (s.style & (BS_ICON | BS_BITMAP)) {
        DrawImage(dc, call.hwnd, s, content);
        return;
    }
    const std::wstring text = TextOf(call.hwnd);
    Selection font(dc, FontOf(call.hwnd));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, theme[s.enabled ? Colour::Text : Colour::DisabledText]);
    const UINT flags = (s.style & BS_MULTILINE) ? DT_CENTER | DT_WORDBREAK : DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (s.style & BS_MULTILINE) {
        RECT measure = content;
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, flags | DT_CALCRECT);
        ::OffsetRect(&content, 0, std::max(0L, ((content.bottom - content.top) - (measure.bottom - measure.top)) / 2));
    }
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &content, flags | PrefixFlag(call.hwnd));
}

void PaintCheckBox(const Call& call, HDC target) {
    const Theme& theme = call.theme;
    const ButtonState s = StateOf(call);
    const RECT rect = ClientRect(call.hwnd);
    Canvas canvas(target, rect);
    const HDC dc = canvas.get();
    theme.Fill(dc, rect, Colour::Window);

    Selection font(dc, FontOf(call.hwnd));
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc, &metrics);
    const int size = std::max(11, std::min<int>(metrics.tmHeight, rect.bottom - rect.top));
    const int top = (rect.top + rect.bottom - size) / 2;
    const RECT box = {rect.left + 1, top, rect.left + 1 + size, top + size};
    const bool checked = s.check == BST_CHECKED, mixed = s.check == BST_INDETERMINATE;
    Colour fill = checked && s.enabled ? Colour::Accent : s.pushed ? Colour::ControlPressed : Colour::Field;
    theme.Fill(dc, box, fill);
    const bool lit = s.enabled && (s.hover || s.focused);
    theme.Outline(dc, box, lit || (checked && s.enabled) ? Colour::Accent : Colour::Border, theme[Metric::BorderWidth]);
    if (checked) {
        const COLORREF mark = theme[s.enabled ? Colour::AccentText : Colour::DisabledText];
        Pen pen(::CreatePen(PS_SOLID, std::max(2, size / 7), mark));
        Selection usePen(dc, pen.get());
        const POINT points[3] = {{box.left + size / 4, box.top + size / 2},
                                 {box.left + size * 5 / 12, box.bottom - size / 4 - 1},
                                 {box.right - size / 4, box.top + size / 4}};
        ::Polyline(dc, points, 3);
    } else if (mixed) {
        RECT inner = box;
        ::InflateRect(&inner, -size / 4, -size / 4);
        theme.Fill(dc, inner, s.enabled ? Colour::Accent : Colour::DisabledText);
    }

    const std::wstring text = TextOf(call.hwnd);
    RECT textRect = {box.right + 5, rect.top, rect.right, rect.bottom};
    const UINT flags = ((s.style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS) |
                       DT_LEFT | PrefixFlag(call.hwnd);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, theme[s.enabled ? Colour::Text : Colour::DisabledText]);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, flags);
    if (s.focused && s.enabled && !text.empty()) {
        RECT measure = textRect;
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, flags | DT_CALCRECT);
        const int height = measure.bottom - measure.top;
        if (!(s.style & BS_MULTILINE)) ::OffsetRect(&measure, 0, (rect.top + rect.bottom - height) / 2 - measure.top);
        ::InflateRect(&measure, 2, 1);
        measure.right = std::min(measure.right, rect.right);
        theme.Outline(dc, measure, Colour::Accent, 1);
    }
}

bool ButtonMessage(const Call& call, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                   void (*paint)(const Call&, HDC)) {
    if (PaintWhole(call, message, wParam, result, paint)) return true;
    switch (message) {
        case WM_MOUSEMOVE:
            call.Hover(1);
            return false;
        case WM_MOUSELEAVE:
            call.Hover(0);
            return false;
        // The button draws these changes itself, at once.
        case BM_SETSTATE:
        case BM_SETCHECK:
        case BM_SETSTYLE:
        case BM_SETIMAGE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case WM_SETTEXT:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CAPTURECHANGED:
        case WM_UPDATEUISTATE:
            result = AnswerAndRepaint(call, message, wParam, lParam);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool PushButtonMessage(const Call& call, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return ButtonMessage(call, message, wParam, lParam, result, &PaintPushButton);
}

bool CheckBoxMessage(const Call& call, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return ButtonMessage(call, message, wParam, lParam, result, &PaintCheckBox);
}

}  // namespace skin
