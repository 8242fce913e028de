#include "ui/NewsHtmlView.h"

#include "ui/WebBrowserHost.h"
#include "ui/html/HtmlView.h"
#include "wnd/BoundWnd.h"
#include "wnd/MessageCrackers.h"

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

// The pane window: keeps the address it was navigated to as its window text
// and shows the page in the platform WebBrowser control where that can
// render, else in the built-in HTML view, a child that fills it. Made by the
// dialog manager, so the window owns it.
class CPaneWnd : public CBoundWnd, public MessageCrackers<CPaneWnd> {
protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static const MessageEntry<CPaneWnd> kMessages[];

    HWND View() const { return ::GetDlgItem(m_hWnd, kViewId); }

    void OnNcCreate() {
        // Siblings raised above the pane (the ticker's frames) stay visible.
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE,
                            ::GetWindowLongPtrA(m_hWnd, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        RequestDefault();
    }

    LRESULT OnCreate() {
        if (PlatformBrowserCanRender()) {
            if (CWebBrowserHost* created = CWebBrowserHost::Create(m_hWnd)) {
                m_host = created;
                ::SetTimer(m_hWnd, kHoverTimer, kHoverMilliseconds, nullptr);
                return 0;
            }
        }
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        const DWORD tabStop = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_TABSTOP);
        return html::HtmlView::Create(m_hWnd, kViewId, client, WS_CHILD | WS_VISIBLE | tabStop) ? 0 : -1;
    }

    void OnDestroy() {
        if (m_host) {
            ::KillTimer(m_hWnd, kHoverTimer);
            CWebBrowserHost* host = m_host;
            m_host = nullptr;
            host->Destroy();
        }
        RequestDefault();
    }

    void OnTimer(UINT_PTR id) {
        if (!m_host || id != kHoverTimer) {
            RequestDefault();
            return;
        }
        // The control's windows take the mouse messages, so the pane looks
        // where the cursor is instead.
        POINT cursor;
        const HWND under = ::GetCursorPos(&cursor) ? ::WindowFromPoint(cursor) : nullptr;
        m_host->SetMouseOver(under && (under == m_hWnd || ::IsChild(m_hWnd, under)));
    }

    void OnSize(int width, int height) {
        if (m_host) m_host->Resize();
        else ::MoveWindow(View(), 0, 0, width, height, TRUE);
    }

    void OnSetFocus() {
        if (HWND inner = m_host ? m_host->ControlWindow() : View()) ::SetFocus(inner);
    }

    // The wheel turns over the pane scroll the view inside it.
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam) {
        return ::SendMessageA(View(), WM_MOUSEWHEEL, wParam, lParam);
    }

    LRESULT OnEraseBackground() {
        return 1;  // the control or the view covers the whole pane
    }

    void OnNavigate(const char* address) {
        ::DefWindowProcA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(address));
        if (m_host) m_host->Navigate(address);
        else html::HtmlView::Navigate(View(), address);
    }

    CWebBrowserHost* m_host = nullptr;  // the platform control's container, when the pane uses it
};

const MessageEntry<CPaneWnd> CPaneWnd::kMessages[] = {
    OnEvent<CPaneWnd>(WM_NCCREATE, &CPaneWnd::OnNcCreate),
    ResultMessage<CPaneWnd, &CPaneWnd::OnCreate>(WM_CREATE),
    OnEvent<CPaneWnd>(WM_DESTROY, &CPaneWnd::OnDestroy),
    TimerMessage<CPaneWnd, &CPaneWnd::OnTimer>(),
    SizeMessage<CPaneWnd, &CPaneWnd::OnSize>(),
    OnEvent<CPaneWnd>(WM_SETFOCUS, &CPaneWnd::OnSetFocus),
    OnMessage<CPaneWnd>(WM_MOUSEWHEEL, &CPaneWnd::OnMouseWheel),
    ResultMessage<CPaneWnd, &CPaneWnd::OnEraseBackground>(WM_ERASEBKGND),
    PointerMessage<CPaneWnd, const char, &CPaneWnd::OnNavigate>(kNavigateMessage),
};

bool CPaneWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result);
}

}  // namespace

bool CNewsHtmlView::RegisterWindowClass(HINSTANCE instance) {
    return CBoundWnd::RegisterClass<CPaneWnd>(instance, kClassName, 0, ::LoadCursorA(nullptr, IDC_ARROW)) &&
           html::HtmlView::Register(instance);
}

void CNewsHtmlView::Navigate(const CString& address) {
    SendMessage(kNavigateMessage, 0, reinterpret_cast<LPARAM>(address.c_str()));
}
