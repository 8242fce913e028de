// The built-in view's input: scrolling by bar, wheel and keys, the hand
// over links, clicks that open links, and the marquee's pause under the
// mouse.
#include "html/HtmlViewWnd.h"

#include <shellapi.h>

#include <algorithm>
#include <string>

namespace html {

namespace {

const int kLineStep = 20;  // pixels a scroll-bar arrow moves

}  // namespace

int CHtmlViewWnd::MaxScroll() const { return std::max(0, m_layout.height - ClientHeight()); }

void CHtmlViewWnd::UpdateScrollBar() const {
    if (m_marquee) return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max(0, m_layout.height - 1);
    info.nPage = static_cast<UINT>(std::max(0, ClientHeight()));
    info.nPos = m_scrollY;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CHtmlViewWnd::ScrollTo(int y) {
    if (m_marquee) return;
    y = std::max(0, std::min(y, MaxScroll()));
    if (y == m_scrollY) return;
    m_scrollY = y;
    UpdateScrollBar();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CHtmlViewWnd::OnVScroll(int code) {
    const int page = std::max(kLineStep, ClientHeight() - kLineStep);
    switch (code) {
        case SB_LINEUP: ScrollTo(m_scrollY - kLineStep); break;
        case SB_LINEDOWN: ScrollTo(m_scrollY + kLineStep); break;
        case SB_PAGEUP: ScrollTo(m_scrollY - page); break;
        case SB_PAGEDOWN: ScrollTo(m_scrollY + page); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(MaxScroll()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            ::GetScrollInfo(m_hWnd, SB_VERT, &info);
            ScrollTo(info.nTrackPos);
            break;
        }
        default: break;
    }
}

void CHtmlViewWnd::OnMouseWheel(int delta) {
    UINT lines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (lines == WHEEL_PAGESCROLL) {
        OnVScroll(delta > 0 ? SB_PAGEUP : SB_PAGEDOWN);
        return;
    }
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / WHEEL_DELTA;
    m_wheelRemainder -= notches * WHEEL_DELTA;
    ScrollTo(m_scrollY - notches * static_cast<int>(lines) * kLineStep);
}

void CHtmlViewWnd::OnKeyDown(UINT key) {
    if (key == VK_TAB) {
        FocusLink(NextFocusLink(::GetKeyState(VK_SHIFT) >= 0));
        return;
    }
    if (key == VK_RETURN) {
        OpenLink(m_focusLink);
        return;
    }
    static const struct {
        UINT key;
        int code;
    } kKeys[] = {
        {VK_UP, SB_LINEUP}, {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
        {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP}, {VK_END, SB_BOTTOM},
    };
    for (const auto& entry : kKeys) {
        if (entry.key == key) {
            OnVScroll(entry.code);
            return;
        }
    }
    RequestDefault();
}

// In a dialog, Tab stays in the view while there is a link to go to that
// way, and Enter while a link has the focus; past the last link (or before
// the first) Tab goes on to the next control.
LRESULT CHtmlViewWnd::OnGetDlgCode(WPARAM, LPARAM message) {
    LRESULT code = DLGC_WANTARROWS;
    const MSG* const key = reinterpret_cast<const MSG*>(message);
    if (key && key->message == WM_KEYDOWN) {
        if (key->wParam == VK_TAB && NextFocusLink(::GetKeyState(VK_SHIFT) >= 0) >= 0) code |= DLGC_WANTTAB;
        if (key->wParam == VK_RETURN && m_focusLink >= 0) code |= DLGC_WANTMESSAGE;
    }
    return code;
}

void CHtmlViewWnd::OnFocusChange() {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    RequestDefault();
}

LRESULT CHtmlViewWnd::OnSetFocus(WPARAM lost, LPARAM) {
    // Come from another control of the window, the keyboard starts again
    // before the first link; back from another program (a link opened in
    // the browser) it goes on from the link it was at.
    const HWND from = reinterpret_cast<HWND>(lost);
    if (from && ::IsChild(::GetAncestor(m_hWnd, GA_ROOT), from)) m_focusLink = -1;
    OnFocusChange();
    return 0;
}

int CHtmlViewWnd::NextFocusLink(bool forward) {
    if (m_marquee) return -1;
    if (!m_focusOrderMade) {
        m_focusOrder = FocusOrder(*m_document, m_layout);
        m_focusOrderMade = true;
    }
    return NextLinkInOrder(m_focusOrder, m_focusLink, forward);
}

// Focuses link (-1: none) and scrolls its boxes into view: its first line
// at least, when the whole does not fit.
void CHtmlViewWnd::FocusLink(int link) {
    m_focusLink = link;
    const std::vector<LinkBox> boxes = LinkBoxes(*m_document, m_layout, link);
    if (!boxes.empty()) {
        const int top = boxes.front().top;
        const int bottom = boxes.back().bottom;
        const int height = ClientHeight();
        if (top < m_scrollY || bottom - top > height) ScrollTo(top);
        else if (bottom > m_scrollY + height) ScrollTo(bottom - height);
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CHtmlViewWnd::OnMouseMove(POINT) {
    if (!m_tracking) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        m_tracking = ::TrackMouseEvent(&track) != FALSE;
    }
    if (m_marquee && m_document->marquee.stopOnHover) m_paused = true;
}

void CHtmlViewWnd::OnMouseLeave() {
    m_tracking = false;
    if (m_marquee && m_document->marquee.startOnLeave) m_paused = false;
}

BOOL CHtmlViewWnd::OnSetCursor(UINT hitTest) {
    if (hitTest != HTCLIENT) {
        RequestDefault();
        return FALSE;
    }
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    // While a large page is laid out the pointer says so, and still works.
    const bool overLink = LinkAtClient(point) >= 0;
    ::SetCursor(::LoadCursor(nullptr, overLink ? IDC_HAND : m_loading ? IDC_APPSTARTING : IDC_ARROW));
    return TRUE;
}

int CHtmlViewWnd::LinkAtClient(POINT point) {
    const POINT offset = PageOffset();
    return LinkAt(*m_document, m_layout, point.x - offset.x, point.y - offset.y);
}

void CHtmlViewWnd::OpenLink(int link) const {
    if (link < 0 || static_cast<size_t>(link) >= m_document->links.size()) return;
    const std::string href(m_document->links[static_cast<size_t>(link)]);
    if (!IsOpenableLink(href)) return;  // a page must not launch anything local
    const std::string target = LinkTarget(href);
    if (g_linkOpener) g_linkOpener(target.c_str());
    else ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CHtmlViewWnd::OnLButtonDown(POINT point) {
    if (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_TABSTOP) ::SetFocus(m_hWnd);
    m_pressedLink = LinkAtClient(point);
}

void CHtmlViewWnd::OnLButtonUp(POINT point) {
    const int link = LinkAtClient(point);
    const int pressed = m_pressedLink;
    m_pressedLink = -1;
    if (link >= 0 && link == pressed) OpenLink(link);
}

}  // namespace html
