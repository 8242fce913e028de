// The built-in view's painting: the visible lines through a back buffer,
// and the marquee's place and steps.
#include "html/HtmlViewWnd.h"

#include <algorithm>

#include "base/win32/WideText.h"

namespace html {

namespace {

COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

void CHtmlViewWnd::PaintPage(HDC dc, int dx, int dy, const RECT& client) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    const Layout& layout = m_layout;
    // The first line that reaches into the view.
    const int top = -dy;
    auto line = std::lower_bound(layout.lines.begin(), layout.lines.end(), top,
                                 [](const LineBox& box, int y) { return box.top + box.height <= y; });
    for (; line != layout.lines.end() && line->top + dy < client.bottom; ++line) {
        for (size_t i = 0; i < line->fragmentCount; ++i) {
            const Fragment& fragment = layout.fragments[line->firstFragment + i];
            const int x = fragment.x + dx;
            if (x >= client.right || x + fragment.width <= 0) continue;
            const Item& item = m_document->items[fragment.item];
            const TextStyle& style = m_document->StyleOf(item);
            ::SetTextColor(dc, ToColorRef(style.color));
            const char* const text = m_document->TextOf(item).data() + fragment.start;
            m_measurer.Draw(dc, x, line->baseline + dy, style,
                            item.wide ? Utf8ToWide(text, fragment.length) : codepage::AnsiToWide(text, fragment.length));
        }
    }
    // One pen and brush for all bullets, recoloured per bullet.
    const scoped::SelectedObject brush(dc, ::GetStockObject(DC_BRUSH));
    const scoped::SelectedObject pen(dc, ::GetStockObject(DC_PEN));
    for (const Bullet& bullet : layout.bullets) {
        const int x = bullet.x + dx, y = bullet.y + dy, r = bullet.diameter / 2;
        if (y + r < 0 || y - r > client.bottom) continue;
        ::SetDCBrushColor(dc, ToColorRef(bullet.color));
        ::SetDCPenColor(dc, ToColorRef(bullet.color));
        ::Ellipse(dc, x - r, y - r, x - r + bullet.diameter, y - r + bullet.diameter);
    }
}

// Where page coordinates lie in the client area: the marquee's place, or the
// scroll position.
POINT CHtmlViewWnd::PageOffset() {
    if (!m_marquee) return POINT{0, -m_scrollY};
    PlaceMarquee();
    const int lineTop = m_layout.lines.empty() ? 0 : m_layout.lines.front().top;
    return POINT{m_marqueeX, m_marqueeTop - lineTop};
}

void CHtmlViewWnd::OnPaint() {
    const scoped::PaintDC paint(m_hWnd);
    const HDC dc = paint.Get();
    const RECT client = ClientRect();
    if (client.right <= 0 || client.bottom <= 0) return;
    if (!m_buffer || m_bufferSize.cx != client.right || m_bufferSize.cy != client.bottom) {
        m_buffer.Reset(::CreateCompatibleBitmap(dc, client.right, client.bottom));
        m_bufferSize.cx = client.right;
        m_bufferSize.cy = client.bottom;
    }
    const scoped::MemoryDC memory(dc);
    const scoped::SelectedObject bitmap(memory.Get(), m_buffer.Get());
    const scoped::SelectedObject font(memory.Get(), ::GetStockObject(DEFAULT_GUI_FONT));
    ::FillRect(memory.Get(), &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    const POINT offset = PageOffset();
    PaintPage(memory.Get(), offset.x, offset.y, client);
    PaintLinkFocus(memory.Get(), offset.x, offset.y);
    const RECT& dirty = paint.Paint().rcPaint;
    ::BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, memory.Get(), dirty.left,
             dirty.top, SRCCOPY);
}

void CHtmlViewWnd::PaintLinkFocus(HDC dc, int dx, int dy) {
    if (m_focusLink < 0 || ::GetFocus() != m_hWnd) return;
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, RGB(255, 255, 255));
    for (const LinkBox& box : LinkBoxes(*m_document, m_layout, m_focusLink)) {
        RECT rect = {box.left + dx - 1, box.top + dy, box.right + dx + 1, box.bottom + dy};
        ::DrawFocusRect(dc, &rect);
    }
}

LRESULT CHtmlViewWnd::OnEraseBackground() {
    return 1;  // the paint fills the whole client area
}

void CHtmlViewWnd::OnShowWindow() {
    m_marqueePlaced = false;
    RequestDefault();
}

// The part of the client area that no window above the view, or above one of
// its ancestors, covers (the main window lays frames over the ticker's edges).
RECT CHtmlViewWnd::UncoveredRect() const {
    const RECT client = ClientRect();
    const scoped::Region visible(::CreateRectRgnIndirect(&client));
    for (HWND level = m_hWnd; level && (::GetWindowLongPtrA(level, GWL_STYLE) & WS_CHILD);
         level = ::GetParent(level)) {
        for (HWND above = ::GetWindow(level, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
            if (!::IsWindowVisible(above)) continue;
            RECT cover;
            ::GetWindowRect(above, &cover);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&cover), 2);
            const scoped::Region coverRegion(::CreateRectRgnIndirect(&cover));
            ::CombineRgn(visible.Get(), visible.Get(), coverRegion.Get(), RGN_DIFF);
        }
    }
    RECT box;
    if (::GetRgnBox(visible.Get(), &box) == NULLREGION) box = client;
    return box;
}

void CHtmlViewWnd::PlaceMarquee() {
    if (m_marqueePlaced) return;
    m_marqueePlaced = true;
    const RECT box = UncoveredRect();
    const int lineHeight = m_layout.lines.empty() ? 0 : m_layout.lines.front().height;
    m_marqueeTop = static_cast<int>(box.top + box.bottom) / 2 - lineHeight / 2;
}

void CHtmlViewWnd::OnTimer(UINT_PTR id) {
    if (id != kMarqueeTimer) {
        RequestDefault();
        return;
    }
    if (!m_marquee || m_paused) return;
    const int width = static_cast<int>(ClientRect().right);
    m_marqueeX -= MarqueeStep(m_document->marquee.scrollAmount, m_layoutDpi);
    // Once the line has left on the left it comes in again from the right.
    if (m_marqueeX + m_layout.width <= 0) m_marqueeX = width;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

}  // namespace html
