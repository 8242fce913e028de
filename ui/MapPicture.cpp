#include "ui/MapPicture.h"

#include "base/win32/ScopedHandles.h"

const MessageEntry<CMapPicture> CMapPicture::kMessages[] = {
    OnEvent<CMapPicture>(WM_PAINT, &CMapPicture::OnPaint),
    ResultMessage<CMapPicture, &CMapPicture::OnEraseBackground>(WM_ERASEBKGND),
};

bool CMapPicture::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result);
}

HBITMAP CMapPicture::Picture() const {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0));
}

SIZE CMapPicture::PictureSize() const {
    BITMAP info = {};
    const HBITMAP picture = Picture();
    if (!picture || !::GetObjectA(picture, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

LRESULT CMapPicture::OnEraseBackground() {
    return 1;  // the picture covers the whole control
}

void CMapPicture::OnPaint() {
    const scoped::PaintDC paint(m_hWnd);
    const HDC dc = paint.Get();
    RECT client;
    GetClientRect(&client);
    const SIZE size = PictureSize();
    if (size.cx <= 0 || size.cy <= 0) {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    const scoped::MemoryDC memory(dc);
    const scoped::SelectedObject picture(memory.Get(), Picture());
    const bool same = client.right == size.cx && client.bottom == size.cy;
    // HALFTONE averages the pixels a screen pixel covers (the default mode
    // repeats or drops whole rows); it wants the brush origin set after it.
    const int oldMode = ::SetStretchBltMode(dc, same ? COLORONCOLOR : HALFTONE);
    POINT oldOrigin;
    ::SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    ::StretchBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, size.cx, size.cy, SRCCOPY);
    ::SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    ::SetStretchBltMode(dc, oldMode);
}
