// CNewsHtmlView: a browser pane of the main window. Navigate is the only way
// the program drives a pane.
//
// The pane shows the page in the platform WebBrowser control where that can
// render (ui/WebBrowserHost), else in the built-in HTML view (ui/html), a
// child window that fills it, and keeps the address it was navigated to as
// its window text.
#pragma once

#include "wnd/Wnd.h"

class CNewsHtmlView : public CWnd {
public:
    // Registers the window class "CNewsHtmlView" that the main window's
    // template names for its two panes. Call once before the dialog runs.
    static bool RegisterWindowClass(HINSTANCE instance);

    // Shows the file at address (a plain path). Every call reads the file
    // again, also when the pane already shows that address.
    void Navigate(const CString& address);
};
