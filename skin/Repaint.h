// How the skin paints a control it draws whole, and paints again right
// after a change the control draws straight to the screen (not through
// WM_PAINT).
#pragma once

#include <windows.h>

#include <string>

#include "skin/Call.h"
#include "skin/Gdi.h"

namespace skin {

// WM_PAINT and WM_PRINTCLIENT drawn by paint; WM_ERASEBKGND answered
// without erasing, as paint covers every pixel. True for those messages.
inline bool PaintWhole(const Call& call, UINT message, WPARAM wParam, LRESULT& result,
                       void (*paint)(const Call&, HDC)) {
    switch (message) {
        case WM_PAINT:
        case WM_PRINTCLIENT: {
            PaintDc dc(call.hwnd, reinterpret_cast<HDC>(wParam));
            paint(call, dc.get());
            result = 0;
            return true;
        }
        case WM_ERASEBKGND:
            result = 1;
            return true;
        default:
            return false;
    }
}

// Lets the control answer the message, then repaints it at once.
inline LRESULT AnswerAndRepaint(const Call& call, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = call.Original(message, wParam, lParam);
    if (::IsWindow(call.hwnd)) ::RedrawWindow(call.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return result;
}

// The font a control draws its text with.
inline HFONT FontOf(HWND hwnd) {
    const HFONT font = reinterpret_cast<HFONT>(::SendMessageA(hwnd, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

inline std::wstring TextOf(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(hwnd, &text[0], length + 1)));
    return text;
}

}  // namespace skin
