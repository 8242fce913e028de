#include "ui/NewsHtmlView.h"

#include "ui/html/HtmlView.h"

namespace {

const char kClassName[] = "CNewsHtmlView";
// lParam: the zero-terminated address.
const UINT kNavigateMessage = WM_USER + 1;
const int kViewId = 1;

HWND View(HWND pane) { return ::GetDlgItem(pane, kViewId); }

// The pane keeps the address it was navigated to as its window text and
// shows the page in the built-in HTML view, a child that fills it.
LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            // Siblings raised above the pane (the ticker's frames) stay visible.
            ::SetWindowLongPtrA(hwnd, GWL_STYLE,
                                ::GetWindowLongPtrA(hwnd, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
            break;
        case WM_CREATE: {
            RECT client;
            ::GetClientRect(hwnd, &client);
            const DWORD tabStop = static_cast<DWORD>(::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_TABSTOP);
            return html::HtmlView::Create(hwnd, kViewId, client, WS_CHILD | WS_VISIBLE | tabStop) ? 0 : -1;
        }
        case WM_SIZE:
            ::MoveWindow(View(hwnd), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            ::SetFocus(View(hwnd));
            return 0;
        case WM_MOUSEWHEEL:
            return ::SendMessageA(View(hwnd), message, wParam, lParam);
        case WM_ERASEBKGND:
            return 1;  // the view covers the whole pane
        case kNavigateMessage: {
            const char* address = reinterpret_cast<const char*>(lParam);
            ::DefWindowProcA(hwnd, WM_SETTEXT, 0, lParam);
            html::HtmlView::Navigate(View(hwnd), address);
            return 0;
        }
        default:
            break;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

bool CNewsHtmlView::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &PaneProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return ::RegisterClassA(&windowClass) != 0 && html::HtmlView::Register(instance);
}

void CNewsHtmlView::Navigate(const CString& address) {
    SendMessage(kNavigateMessage, 0, reinterpret_cast<LPARAM>(address.c_str()));
}
