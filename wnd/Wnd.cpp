/*
 * Subclassing stores the CWnd in a window property and swaps in SubclassProc. For each message
 * SubclassProc finds the object, routes the message through RouteMessage, and passes it to the
 * saved procedure when no handler took it or one asked for default processing. On WM_NCDESTROY it
 * restores the original procedure and removes the property before that last message goes on.
 */
#include "wnd/Wnd.h"

#include <vector>

namespace {

// The window property that leads from a subclassed window to its CWnd.
const char kWndProperty[] = "Vantrel.CWnd";

}  // namespace

CWnd::~CWnd() {
    // After WM_NCDESTROY m_oldProc is already null, so a destroyed window is not touched.
    if (m_oldProc && ::IsWindow(m_hWnd)) Unsubclass();
}

HWND CWnd::Detach() {
    if (m_oldProc) Unsubclass();
    HWND hwnd = m_hWnd;
    m_hWnd = nullptr;
    return hwnd;
}

bool CWnd::SubclassWindow(HWND hwnd) {
    // A second subclass through the same object is refused. The property is set before the
    // procedure is swapped, so the first routed message finds the object.
    if (!hwnd || m_oldProc) return false;
    if (!::SetPropA(hwnd, kWndProperty, this)) return false;
    m_hWnd = hwnd;
    m_oldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
    return m_oldProc != nullptr;
}

void CWnd::Unsubclass() {
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
    ::RemovePropA(m_hWnd, kWndProperty);
    m_oldProc = nullptr;
}

CString CWnd::GetWindowText() const {
    const int length = ::GetWindowTextLengthA(m_hWnd);
    // 0 covers both an empty text and a failed length query.
    if (length <= 0) return CString();
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    // The ANSI length is an upper bound; the text ends at its zero.
    ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    return CString(buffer.data());
}

bool CWnd::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CWnd::CallOriginalProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_oldProc) return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
    return ::CallWindowProcA(m_oldProc, m_hWnd, message, wParam, lParam);
}

bool CWnd::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // A handler may send messages to its own window; each message keeps its
    // own request for default processing.
    const bool outer = m_defaultRequested;
    m_defaultRequested = false;
    result = 0;
    const bool handled = OnWndMsg(message, wParam, lParam, result);
    // An example: handled with no RequestDefault gives false; unhandled, or handled with a
    // request, gives true.
    const bool wantsDefault = !handled || m_defaultRequested;
    m_defaultRequested = outer;
    return wantsDefault;
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = static_cast<CWnd*>(::GetPropA(hwnd, kWndProperty));
    // A window without the property, such as one already unsubclassed, gets only the default
    // processing.
    if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    // Read before Unsubclass clears m_oldProc, for the final call below.
    const WNDPROC oldProc = wnd->m_oldProc;
    if (message == WM_NCDESTROY) {
        wnd->Unsubclass();
        wnd->m_hWnd = nullptr;
        return ::CallWindowProcA(oldProc, hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (wnd->RouteMessage(message, wParam, lParam, result))
        result = ::CallWindowProcA(oldProc, hwnd, message, wParam, lParam);
    return result;
}
