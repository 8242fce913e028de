#include "ui/DrawStatic.h"

// Background erasing, mouse moves and control colours keep the static
// control's own handling.
const MessageEntry<CDrawStatic> CDrawStatic::kMessages[] = {
    OnEvent<CDrawStatic>(WM_PAINT, &CDrawStatic::OnPaint),
};

bool CDrawStatic::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result);
}

void CDrawStatic::OnPaint() {
    // Validates the update region and draws nothing.
    PAINTSTRUCT paint;
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
}
