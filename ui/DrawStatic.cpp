#include "ui/DrawStatic.h"

#include "base/win32/ScopedHandles.h"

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
    const scoped::PaintDC paint(m_hWnd);
}
