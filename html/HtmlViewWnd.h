// The built-in view's window object (see HtmlView.h for what it does), one
// per view window, bound to it from WM_NCCREATE. Its work is spread by job:
// loading and laying out (HtmlView.cpp), painting and the marquee
// (HtmlViewPaint.cpp), input and scrolling (HtmlViewInput.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/win32/ScopedHandles.h"
#include "html/HtmlDocument.h"
#include "html/HtmlFonts.h"
#include "html/HtmlLayout.h"
#include "html/HtmlLinkFocus.h"
#include "html/HtmlPageLoad.h"
#include "html/HtmlView.h"
#include "wnd/BoundWnd.h"
#include "wnd/MessageCrackers.h"

namespace html {

const UINT kNavigateMessage = WM_USER + 0x100;  // lParam: the zero-terminated path
const UINT_PTR kMarqueeTimer = 1;

class CHtmlViewWnd : public CBoundWnd, public MessageCrackers<CHtmlViewWnd> {
protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static const MessageEntry<CHtmlViewWnd> kMessages[];

    // Loading and layout
    void OnNavigate(const char* path);
    void ShowFirstScreens(PageRequest start);
    void OnPageReady(WPARAM generation, LaidOutPage* ready);
    void OnSize(int width, int height);
    // The window is on a screen of another DPI: fonts, margins and the
    // marquee's step follow.
    void OnDpiChanged();
    void OnNcDestroy();
    LayoutOptions OptionsFor(bool marquee);
    void ShowPage(LaidOutPage page, bool continues = false);
    void DoLayout();
    void Refit();

    // Painting and the marquee
    void OnPaint();
    LRESULT OnEraseBackground();
    void OnShowWindow();
    void OnTimer(UINT_PTR id);
    void PaintPage(HDC dc, int dx, int dy, const RECT& client);
    POINT PageOffset();
    void PlaceMarquee();
    RECT UncoveredRect() const;

    // Input and scrolling
    void OnVScroll(int code);
    void OnMouseWheel(int delta);
    void OnKeyDown(UINT key);
    LRESULT OnGetDlgCode(WPARAM, LPARAM message);
    void OnFocusChange();
    LRESULT OnSetFocus(WPARAM lost, LPARAM);
    void OnMouseMove(POINT point);
    void OnMouseLeave();
    BOOL OnSetCursor(UINT hitTest);
    void OnLButtonDown(POINT point);
    void OnLButtonUp(POINT point);
    int LinkAtClient(POINT point);
    void OpenLink(int link) const;
    void ScrollTo(int y);
    int MaxScroll() const;
    void UpdateScrollBar() const;

    // The keyboard's link (Tab, Shift+Tab, Enter)
    // The link Tab (forward) or Shift+Tab goes to; -1: out of the view.
    int NextFocusLink(bool forward);
    void FocusLink(int link);
    void PaintLinkFocus(HDC dc, int dx, int dy);

    std::string Path() const;
    RECT ClientRect() const;
    int ClientHeight() const { return static_cast<int>(ClientRect().bottom); }

    GdiMeasurer m_measurer;
    std::shared_ptr<const Document> m_document = std::make_shared<Document>();
    Layout m_layout;
    int m_layoutWidth = -1;
    int m_layoutDpi = 96;
    bool m_inLayout = false;
    unsigned m_generation = 0;  // of the latest request; older results are dropped
    bool m_loading = false;     // a background layout for m_generation is running
    bool m_showingPreview = false;  // the start of m_generation's page; the whole follows

    int m_scrollY = 0;
    int m_wheelRemainder = 0;

    // Marquee
    bool m_marquee = false;
    int m_marqueeX = 0;        // left edge of the line in client coordinates
    int m_marqueeTop = 0;      // top of the line in client coordinates
    bool m_marqueePlaced = false;
    bool m_paused = false;
    bool m_tracking = false;

    int m_pressedLink = -1;
    int m_focusLink = -1;            // the link Enter opens, -1 for none
    std::vector<int> m_focusOrder;   // the page's links in Tab order, made at the first Tab
    bool m_focusOrderMade = false;

    scoped::Bitmap m_buffer;   // the back buffer, as large as the client area
    SIZE m_bufferSize = {0, 0};
};

// Where clicked links go (HtmlView::SetLinkOpener); null: the shell.
extern HtmlView::LinkOpener g_linkOpener;

}  // namespace html
