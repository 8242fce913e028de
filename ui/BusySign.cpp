// What the user sees while a command runs: the wait cursor over the
// window, and a quiet "正在下载…" in the main pane's top right corner.
#include "base/win32/ScopedHandles.h"
#include "res/resource.h"
#include "ui/VantrelDlg.h"

namespace {

const char kBusyText[] = "正在下载…";
const int kMargin = 4;

HCURSOR WaitShape() { return ::LoadCursorA(nullptr, IDC_WAIT); }

}  // namespace

void CVantrelDlg::CreateBusySign() {
    const HWND pane = GetDlgItem(IDC_MAIN_PANE);
    if (!pane) return;
    RECT area{};
    ::GetWindowRect(pane, &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    // The pane, below the sign, must not paint over it.
    ::SetWindowLongPtrA(pane, GWL_STYLE, ::GetWindowLongPtrA(pane, GWL_STYLE) | WS_CLIPSIBLINGS);

    const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    SIZE text{};
    const scoped::WindowDC dc(m_hWnd);
    if (dc.Get()) {
        const scoped::SelectedObject useFont(dc.Get(), font);
        ::GetTextExtentPoint32A(dc.Get(), kBusyText, static_cast<int>(sizeof kBusyText - 1), &text);
    }
    // Room to spare: a skin may draw the text wider than the dialog font.
    const int width = text.cx * 5 / 4 + 2 * kMargin;
    const int height = text.cy + kMargin;
    // Left of the pane's scroll bar.
    const int right = area.right - ::GetSystemMetrics(SM_CXVSCROLL) - kMargin;
    const HWND sign = ::CreateWindowExA(0, "STATIC", kBusyText, WS_CHILD | SS_CENTER | SS_NOPREFIX,
                                        right - width, area.top + kMargin, width, height, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BUSY_SIGN)),
                                        ::GetModuleHandleA(nullptr), nullptr);
    if (!sign) return;
    if (font) ::SendMessageA(sign, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SetWindowPos(sign, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_busySign.Attach(sign);
}

void CVantrelDlg::ShowBusy(bool busy) {
    if (m_busySign.GetSafeHwnd()) m_busySign.ShowWindow(busy ? SW_SHOWNA : SW_HIDE);
    // The shape changes at once where the mouse is, not at its next move.
    POINT at{};
    ::GetCursorPos(&at);
    const HWND under = ::WindowFromPoint(at);
    if (under && (under == m_hWnd || ::IsChild(m_hWnd, under)))
        ::SetCursor(busy ? WaitShape() : ::LoadCursorA(nullptr, IDC_ARROW));
}

BOOL CVantrelDlg::OnSetCursor(UINT hitTest) {
    if (m_runner.Busy() && hitTest == HTCLIENT) {
        ::SetCursor(WaitShape());
        return TRUE;
    }
    RequestDefault();
    return FALSE;
}
