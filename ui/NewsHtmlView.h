// CNewsHtmlView: a browser pane of the main window. Navigate is the only way
// the program drives a pane.
//
// The pane shows the page in the platform WebBrowser control where that can
// render (ui/WebBrowserHost), else in the built-in HTML view (html), a
// child window that fills it, and keeps the address it was navigated to as
// its window text.
#pragma once

#include "wnd/Wnd.h"

class CNewsHtmlView : public CWnd {
public:
    // Registers the pane's window class under the WebBrowser control's class
    // name "{8856F961-340A-11D0-A96B-00C04FD705A2}", which the main window's
    // template gives its two panes. Call once before the dialog runs.
    static bool RegisterWindowClass(HINSTANCE instance);

    // Shows the file at address (a plain path). Every call reads the file
    // again, also when the pane already shows that address.
    void Navigate(const CString& address);
};
