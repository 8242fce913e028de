#include "ui/NewsHtmlView.h"

#include "ui/WebBrowserHost.h"
#include "ui/html/HtmlView.h"

namespace {

// The WebBrowser control's class identifier: template 102 declares the panes
// as that control, and the dialog manager creates a window of the class of
// that name for each.
const char kClassName[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";
// lParam: the zero-terminated address.
const UINT kNavigateMessage = WM_USER + 1;
const int kViewId = 1;
// Polls where the mouse is, for the platform control's marquees.
const UINT_PTR kHoverTimer = 1;
const UINT kHoverMilliseconds = 100;

HWND View(HWND pane) { return ::GetDlgItem(pane, kViewId); }

// The platform control's container, when the pane uses it.
CWebBrowserHost* Host(HWND pane) { return reinterpret_cast<CWebBrowserHost*>(::GetWindowLongPtrA(pane, GWLP_USERDATA)); }

// The pane keeps the address it was navigated to as its window text and
// shows the page in the platform WebBrowser control where that can render,
// else in the built-in HTML view, a child that fills it.
LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWebBrowserHost* host = Host(hwnd);
    switch (message) {
        case WM_NCCREATE:
            // Siblings raised above the pane (the ticker's frames) stay visible.
            ::SetWindowLongPtrA(hwnd, GWL_STYLE,
                                ::GetWindowLongPtrA(hwnd, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
            break;
        case WM_CREATE: {
            if (PlatformBrowserCanRender()) {
                if (CWebBrowserHost* created = CWebBrowserHost::Create(hwnd)) {
                    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
                    ::SetTimer(hwnd, kHoverTimer, kHoverMilliseconds, nullptr);
                    return 0;
                }
            }
            RECT client;
            ::GetClientRect(hwnd, &client);
            const DWORD tabStop = static_cast<DWORD>(::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_TABSTOP);
            return html::HtmlView::Create(hwnd, kViewId, client, WS_CHILD | WS_VISIBLE | tabStop) ? 0 : -1;
        }
        case WM_DESTROY:
            if (host) {
                ::KillTimer(hwnd, kHoverTimer);
                ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
                host->Destroy();
            }
            break;
        case WM_TIMER:
            if (host && wParam == kHoverTimer) {
                // The control's windows take the mouse messages, so the pane
                // looks where the cursor is instead.
                POINT cursor;
                HWND under = ::GetCursorPos(&cursor) ? ::WindowFromPoint(cursor) : nullptr;
                host->SetMouseOver(under && (under == hwnd || ::IsChild(hwnd, under)));
                return 0;
            }
            break;
        case WM_SIZE:
            if (host)
                host->Resize();
            else
                ::MoveWindow(View(hwnd), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            if (HWND inner = host ? host->ControlWindow() : View(hwnd)) ::SetFocus(inner);
            return 0;
        case WM_MOUSEWHEEL:
            return ::SendMessageA(View(hwnd), message, wParam, lParam);
        case WM_ERASEBKGND:
            return 1;  // the control or the view covers the whole pane
        case kNavigateMessage: {
            const char* address = reinterpret_cast<const char*>(lParam);
            ::DefWindowProcA(hwnd, WM_SETTEXT, 0, lParam);
            if (host)
                host->Navigate(address);
            else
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
