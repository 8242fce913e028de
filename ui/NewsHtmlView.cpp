#include "ui/NewsHtmlView.h"

#include <memory>

#include "html/HtmlView.h"
#include "ui/WebBrowserHost.h"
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

// What shows the page inside a pane: chosen once, when the pane is made.
class CPaneContent {
public:
    virtual ~CPaneContent() = default;
    virtual void Navigate(const char* address) = 0;
    virtual void Resize(int width, int height) = 0;
    // The window that takes the keyboard.
    virtual HWND FocusWindow() const = 0;
    virtual LRESULT MouseWheel(WPARAM wParam, LPARAM lParam) = 0;
    virtual void Timer(UINT_PTR id) = 0;
};

// The platform WebBrowser control in the program's container.
class CBrowserContent final : public CPaneContent {
public:
    CBrowserContent(HWND pane, CWebBrowserHost* host) : m_pane(pane), m_host(host) {
        ::SetTimer(m_pane, kHoverTimer, kHoverMilliseconds, nullptr);
    }
    ~CBrowserContent() override {
        ::KillTimer(m_pane, kHoverTimer);
        m_host->Destroy();
    }
    void Navigate(const char* address) override { m_host->Navigate(address); }
    void Resize(int, int) override { m_host->Resize(); }
    HWND FocusWindow() const override { return m_host->ControlWindow(); }
    LRESULT MouseWheel(WPARAM, LPARAM) override { return 0; }
    void Timer(UINT_PTR id) override {
        if (id != kHoverTimer) return;
        // The control's windows take the mouse messages, so the pane looks
        // where the cursor is instead.
        POINT cursor;
        const HWND under = ::GetCursorPos(&cursor) ? ::WindowFromPoint(cursor) : nullptr;
        m_host->SetMouseOver(under && (under == m_pane || ::IsChild(m_pane, under)));
    }

private:
    HWND m_pane;
    CWebBrowserHost* m_host;
};

// The built-in HTML view, a child that fills the pane.
class CBuiltInContent final : public CPaneContent {
public:
    explicit CBuiltInContent(HWND view) : m_view(view) {}
    void Navigate(const char* address) override { html::HtmlView::Navigate(m_view, address); }
    void Resize(int width, int height) override { ::MoveWindow(m_view, 0, 0, width, height, TRUE); }
    HWND FocusWindow() const override { return m_view; }
    // The wheel turns over the pane scroll the view inside it.
    LRESULT MouseWheel(WPARAM wParam, LPARAM lParam) override {
        return ::SendMessageA(m_view, WM_MOUSEWHEEL, wParam, lParam);
    }
    void Timer(UINT_PTR) override {}

private:
    HWND m_view;
};

// The pane window: keeps the address it was navigated to as its window text
// and shows the page through its content. Made by the dialog manager, so
// the window owns it.
class CPaneWnd : public CBoundWnd, public MessageCrackers<CPaneWnd> {
protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static const MessageEntry<CPaneWnd> kMessages[];

    void OnNcCreate() {
        // Siblings raised above the pane (the ticker's frames) stay visible.
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE,
                            ::GetWindowLongPtrA(m_hWnd, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        RequestDefault();
    }

    LRESULT OnCreate() {
        if (PlatformBrowserCanRender()) {
            if (CWebBrowserHost* host = CWebBrowserHost::Create(m_hWnd)) {
                m_content.reset(new CBrowserContent(m_hWnd, host));
                return 0;
            }
        }
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        const DWORD tabStop = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_TABSTOP);
        if (!html::HtmlView::Create(m_hWnd, kViewId, client, WS_CHILD | WS_VISIBLE | tabStop)) return -1;
        m_content.reset(new CBuiltInContent(::GetDlgItem(m_hWnd, kViewId)));
        return 0;
    }

    void OnDestroy() {
        m_content.reset();
        RequestDefault();
    }

    // Messages that come before the content exists or after it is gone are
    // the default window's.
    void OnTimer(UINT_PTR id) {
        if (m_content) m_content->Timer(id);
        else RequestDefault();
    }

    void OnSize(int width, int height) {
        if (m_content) m_content->Resize(width, height);
    }

    void OnSetFocus() {
        if (m_content) ::SetFocus(m_content->FocusWindow());
    }

    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam) {
        return m_content ? m_content->MouseWheel(wParam, lParam) : 0;
    }

    LRESULT OnEraseBackground() {
        return 1;  // the content covers the whole pane
    }

    void OnNavigate(const char* address) {
        ::DefWindowProcA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(address));
        if (m_content) m_content->Navigate(address);
    }

    std::unique_ptr<CPaneContent> m_content;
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
