#include "html/HtmlView.h"

#include <algorithm>
#include <utility>

#include "html/HtmlViewWnd.h"
#include "wnd/Dpi.h"

namespace html {

const char HtmlView::kClassName[] = "VantrelHtmlView";

HtmlView::LinkOpener g_linkOpener = nullptr;

const MessageEntry<CHtmlViewWnd> CHtmlViewWnd::kMessages[] = {
    PointerMessage<CHtmlViewWnd, const char, &CHtmlViewWnd::OnNavigate>(kNavigateMessage),
    SizeMessage<CHtmlViewWnd, &CHtmlViewWnd::OnSize>(),
    OnEvent<CHtmlViewWnd>(WM_DPICHANGED_AFTERPARENT, &CHtmlViewWnd::OnDpiChanged),
    OnEvent<CHtmlViewWnd>(WM_NCDESTROY, &CHtmlViewWnd::OnNcDestroy),
    OnEvent<CHtmlViewWnd>(WM_PAINT, &CHtmlViewWnd::OnPaint),
    ResultMessage<CHtmlViewWnd, &CHtmlViewWnd::OnEraseBackground>(WM_ERASEBKGND),
    OnEvent<CHtmlViewWnd>(WM_SHOWWINDOW, &CHtmlViewWnd::OnShowWindow),
    TimerMessage<CHtmlViewWnd, &CHtmlViewWnd::OnTimer>(),
    ScrollMessage<CHtmlViewWnd, &CHtmlViewWnd::OnVScroll>(WM_VSCROLL),
    WheelMessage<CHtmlViewWnd, &CHtmlViewWnd::OnMouseWheel>(),
    KeyDownMessage<CHtmlViewWnd, &CHtmlViewWnd::OnKeyDown>(),
    OnMessage<CHtmlViewWnd>(WM_GETDLGCODE, &CHtmlViewWnd::OnGetDlgCode),
    OnMessage<CHtmlViewWnd>(WM_SETFOCUS, &CHtmlViewWnd::OnSetFocus),
    OnEvent<CHtmlViewWnd>(WM_KILLFOCUS, &CHtmlViewWnd::OnFocusChange),
    MouseMessage<CHtmlViewWnd, &CHtmlViewWnd::OnMouseMove>(WM_MOUSEMOVE),
    OnEvent<CHtmlViewWnd>(WM_MOUSELEAVE, &CHtmlViewWnd::OnMouseLeave),
    SetCursorMessage<CHtmlViewWnd, &CHtmlViewWnd::OnSetCursor>(),
    MouseMessage<CHtmlViewWnd, &CHtmlViewWnd::OnLButtonDown>(WM_LBUTTONDOWN),
    MouseMessage<CHtmlViewWnd, &CHtmlViewWnd::OnLButtonUp>(WM_LBUTTONUP),
};

bool CHtmlViewWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The page-ready message is registered at run time, so it has no entry.
    if (message == PageReadyMessage()) {
        OnPageReady(wParam, reinterpret_cast<LaidOutPage*>(lParam));
        result = 0;
        return true;
    }
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result);
}

// The page file navigated to, which the window text holds.
std::string CHtmlViewWnd::Path() const {
    std::string path(static_cast<size_t>(::GetWindowTextLengthA(m_hWnd)) + 1, '\0');
    path.resize(static_cast<size_t>(::GetWindowTextA(m_hWnd, &path[0], static_cast<int>(path.size()))));
    return path;
}

RECT CHtmlViewWnd::ClientRect() const {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    return client;
}

// A page file of the usual size is shown at once; a large one from its
// first screens, laid out here from the start of the file, and whole when
// its background layout arrives.
void CHtmlViewWnd::OnNavigate(const char* path) {
    if (!path) path = "";
    ::DefWindowProcA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path));
    PageRequest request;
    request.generation = ++m_generation;
    m_showingPreview = false;
    if (PageFileSize(path) > kForegroundBytes) {
        request.path = path;
        request.options = OptionsFor(false);
        m_loading = true;
        PageRequest start = request;
        MakePageInBackground(m_hWnd, std::move(request));
        ShowFirstScreens(std::move(start));
        return;
    }
    m_loading = false;
    request.document = LoadDocument(path);
    request.options = OptionsFor(request.document->marquee.present);
    m_inLayout = true;
    ShowPage(MakePage(request, m_measurer));
    m_inLayout = false;
}

// The first screens of a large page, from the start of its file, laid out
// here with the view's own fonts, whose widths are mostly known by now,
// while the whole page is laid out in the background.
void CHtmlViewWnd::ShowFirstScreens(PageRequest start) {
    start.document = LoadPreview(start.path);
    if (start.document->items.empty() || start.document->marquee.present) return;
    start.options.stopBelow = 2 * std::max(ClientHeight(), 1);
    m_inLayout = true;
    ShowPage(MakePage(start, m_measurer));
    m_inLayout = false;
    m_showingPreview = true;
}

void CHtmlViewWnd::OnPageReady(WPARAM generation, LaidOutPage* ready) {
    std::unique_ptr<LaidOutPage> page(ready);
    if (generation != m_generation) return;  // a later request replaced it
    // The whole page after its start: the reader stays where he is.
    const bool continues = m_showingPreview;
    m_showingPreview = false;
    m_loading = false;
    m_inLayout = true;
    ShowPage(std::move(*page), continues);
    m_inLayout = false;
    if (m_layoutWidth != static_cast<int>(ClientRect().right) || m_layoutDpi != dpi::OfWindow(m_hWnd)) DoLayout();
}

void CHtmlViewWnd::OnSize(int width, int) {
    if (width != m_layoutWidth) DoLayout();
    else Refit();
}

void CHtmlViewWnd::OnDpiChanged() {
    if (m_layoutDpi != dpi::OfWindow(m_hWnd)) DoLayout();
}

void CHtmlViewWnd::OnNcDestroy() {
    ::KillTimer(m_hWnd, kMarqueeTimer);
    MSG ready;  // pages laid out for this view that it will not show
    while (::PeekMessageA(&ready, m_hWnd, PageReadyMessage(), PageReadyMessage(), PM_REMOVE))
        delete reinterpret_cast<LaidOutPage*>(ready.lParam);
    RequestDefault();
}

// The options for the view's present width. The bar stays (disabled when
// the page fits) so that the width the page is wrapped to does not depend on
// the page; a marquee has none.
LayoutOptions CHtmlViewWnd::OptionsFor(bool marquee) {
    const bool inLayout = m_inLayout;
    m_inLayout = true;  // the bar's WM_SIZE lays nothing out
    ::ShowScrollBar(m_hWnd, SB_VERT, marquee ? FALSE : TRUE);
    m_inLayout = inLayout;
    const LayoutOptions options = OptionsForScreen(static_cast<int>(ClientRect().right), dpi::OfWindow(m_hWnd), false);
    m_measurer.SetDpi(options.dpi);
    return options;
}

// Puts a laid-out page in the view: a new document from the top; the same
// one for a new width, or the whole of a page whose start is shown, where
// it was.
void CHtmlViewWnd::ShowPage(LaidOutPage page, bool continues) {
    const bool newDocument = page.document != m_document && !continues;
    m_document = std::move(page.document);
    m_layout = std::move(page.layout);
    m_layoutWidth = page.width;
    m_focusOrderMade = false;
    m_focusOrder.clear();
    m_layoutDpi = page.dpi;
    if (newDocument) {
        m_marquee = m_document->marquee.present;
        m_scrollY = 0;
        m_wheelRemainder = 0;
        m_pressedLink = -1;
        m_focusLink = -1;
        m_paused = false;
        ::KillTimer(m_hWnd, kMarqueeTimer);
        ::ShowScrollBar(m_hWnd, SB_VERT, m_marquee ? FALSE : TRUE);
    }
    Refit();
    if (m_marquee) PlaceMarquee();
    if (newDocument && m_marquee) {
        m_marqueeX = static_cast<int>(ClientRect().right);
        ::SetTimer(m_hWnd, kMarqueeTimer, static_cast<UINT>(m_document->marquee.scrollDelay), nullptr);
    }
}

// Lays the page out again for the view's present width: at once when it is
// small, else in the background (the old layout is shown meanwhile). While
// a page is loading it is left to that page's arrival.
void CHtmlViewWnd::DoLayout() {
    if (m_inLayout || m_loading) return;
    m_inLayout = true;
    PageRequest request;
    request.path = Path();  // its start, should the new layout not fit in memory
    request.document = m_document;
    request.options = OptionsFor(m_marquee);
    if (m_document->items.size() > kForegroundItems) {
        request.generation = ++m_generation;
        m_loading = true;
        MakePageInBackground(m_hWnd, std::move(request));
    } else {
        request.generation = m_generation;
        ShowPage(MakePage(request, m_measurer));
    }
    m_inLayout = false;
}

// After the layout or the view's height changed: the scroll position kept
// in range, the marquee placed anew, all drawn again.
void CHtmlViewWnd::Refit() {
    m_scrollY = std::max(0, std::min(m_scrollY, MaxScroll()));
    m_marqueePlaced = false;
    UpdateScrollBar();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool HtmlView::Register(HINSTANCE instance) {
    WNDCLASSA existing;
    if (::GetClassInfoA(instance, kClassName, &existing)) return true;
    // No class cursor: the view sets it per position in WM_SETCURSOR.
    return CBoundWnd::RegisterClass<CHtmlViewWnd>(instance, kClassName, CS_DBLCLKS, nullptr);
}

HWND HtmlView::Create(HWND parent, int id, const RECT& rect, DWORD style) {
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    if (!Register(instance)) return nullptr;
    // Made by class name: the window makes its own object and deletes it.
    return ::CreateWindowExA(0, kClassName, "", style | WS_CHILD | WS_VSCROLL | WS_CLIPSIBLINGS, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

void HtmlView::Navigate(HWND view, const char* path) {
    ::SendMessageA(view, kNavigateMessage, 0, reinterpret_cast<LPARAM>(path));
}

void HtmlView::SetLinkOpener(LinkOpener opener) { g_linkOpener = opener; }

}  // namespace html
