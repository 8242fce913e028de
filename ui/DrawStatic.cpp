#include "ui/DrawStatic.h"

#include "base/win32/ScopedHandles.h"

// Background erasing, mouse moves and control colours keep the static
// control's own handling.
const MessageEntry<CDrawStatic> CDrawStatic::kMessages[] = {
    OnEvent<CDrawStatic>(WM_PAINT, &CDrawStatic::OnPaint),
    OnMessage<CDrawStatic>(WM_GETDLGCODE, &CDrawStatic::OnGetDlgCode),
    KeyDownMessage<CDrawStatic, &CDrawStatic::OnKeyDown>(),
};

bool CDrawStatic::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result) ||
           CLinkLabel::OnWndMsg(message, wParam, lParam, result);
}

void CDrawStatic::OnPaint() {
    const scoped::PaintDC paint(m_hWnd);
    if (!ShowsFocus()) return;
    // A frame in the selection colour, inside the label, over the region's
    // name in the picture.
    RECT frame;
    ::GetClientRect(m_hWnd, &frame);
    const HBRUSH brush = ::GetSysColorBrush(COLOR_HIGHLIGHT);
    for (int i = 0; i < 2; ++i) {
        ::FrameRect(paint.Get(), &frame, brush);
        ::InflateRect(&frame, -1, -1);
    }
}

LRESULT CDrawStatic::OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_STATIC; }

void CDrawStatic::OnKeyDown(UINT key) {
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            ::SendMessageA(::GetParent(m_hWnd), kRegionStepMessage, key, reinterpret_cast<LPARAM>(m_hWnd));
            break;
        case VK_SPACE:
            Click();
            break;
        default:
            RequestDefault();
    }
}

void CDrawStatic::RedrawFocus() {
    // The label draws no background: the map under it, a sibling above it,
    // paints that part again first, then the label its frame (if any).
    const HWND parent = ::GetParent(m_hWnd);
    RECT area;
    ::GetWindowRect(m_hWnd, &area);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    ::RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
