#include "wnd/BoundWnd.h"

namespace {

// The window's extra bytes hold its object from WM_NCCREATE on.
const int kObjectSlot = 0;

}  // namespace

CBoundWnd::~CBoundWnd() {
    // An object that goes before its window leaves it to DefWindowProc.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::SetWindowLongPtrA(m_hWnd, kObjectSlot, 0);
}

bool CBoundWnd::Register(HINSTANCE instance, const char* className, UINT style, HCURSOR cursor, WNDPROC proc) {
    WNDCLASSA windowClass = {};
    windowClass.style = style;
    windowClass.lpfnWndProc = proc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hCursor = cursor;
    windowClass.lpszClassName = className;
    return ::RegisterClassA(&windowClass) != 0;
}

HWND CBoundWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, HWND parent, UINT id,
                       DWORD exStyle) {
    const HINSTANCE instance =
        parent ? reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(parent, GWLP_HINSTANCE)) : ::GetModuleHandleA(nullptr);
    return ::CreateWindowExA(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                             instance, this);
}

LRESULT CBoundWnd::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Maker make) {
    auto* wnd = reinterpret_cast<CBoundWnd*>(::GetWindowLongPtrA(hwnd, kObjectSlot));
    if (message == WM_NCCREATE && !wnd) {
        // Create passes its object; a window made by class name (no
        // creation data in a dialog template) gets one of its own.
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        wnd = static_cast<CBoundWnd*>(create->lpCreateParams);
        const bool owned = wnd == nullptr;
        if (owned) wnd = make();
        wnd->m_hWnd = hwnd;
        wnd->m_ownedByWindow = owned;
        ::SetWindowLongPtrA(hwnd, kObjectSlot, reinterpret_cast<LONG_PTR>(wnd));
    }
    if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (wnd->RouteMessage(message, wParam, lParam, result)) result = ::DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hwnd, kObjectSlot, 0);
        wnd->m_hWnd = nullptr;
        if (wnd->m_ownedByWindow) delete wnd;
    }
    return result;
}
