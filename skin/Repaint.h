// Controls that draw state changes straight to the screen (not through
// WM_PAINT) are painted again by the skin right after such a change.
#pragma once

#include <windows.h>

#include <string>

#include "skin/Call.h"

namespace skin {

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
