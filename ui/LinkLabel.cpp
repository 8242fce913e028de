#include "ui/LinkLabel.h"

#include "base/win32/ScopedHandles.h"

const MessageEntry<CLinkLabel> CLinkLabel::kMessages[] = {
    OnEvent<CLinkLabel>(WM_PAINT, &CLinkLabel::OnPaint),
    KeyDownMessage<CLinkLabel, &CLinkLabel::OnKeyDown>(),
    OnEvent<CLinkLabel>(WM_SETFOCUS, &CLinkLabel::OnFocusChange),
    OnEvent<CLinkLabel>(WM_KILLFOCUS, &CLinkLabel::OnFocusChange),
    OnEvent<CLinkLabel>(WM_UPDATEUISTATE, &CLinkLabel::OnFocusChange),
};

bool CLinkLabel::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result);
}

void CLinkLabel::Click() {
    ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), STN_CLICKED),
                   reinterpret_cast<LPARAM>(m_hWnd));
}

bool CLinkLabel::ShowsFocus() const {
    if (::GetFocus() != m_hWnd) return false;
    return !(::SendMessageA(m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

void CLinkLabel::RedrawFocus() { ::InvalidateRect(m_hWnd, nullptr, TRUE); }

void CLinkLabel::OnPaint() {
    // The static draws its text; the focus goes around it.
    CallOriginalProc(WM_PAINT, 0, 0);
    if (!ShowsFocus()) return;
    const scoped::WindowDC dc(m_hWnd);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::DrawFocusRect(dc.Get(), &client);
}

void CLinkLabel::OnKeyDown(UINT key) {
    if (key == VK_SPACE) Click();
    else RequestDefault();
}

void CLinkLabel::OnFocusChange() {
    RequestDefault();
    RedrawFocus();
}
