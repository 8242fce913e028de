// CNewsHtmlView: a browser pane of the main window. Navigate is the only way
// the program drives a pane.
//
// This is the interim pane: a window class of the program's own that keeps
// the address it was navigated to as its window text and shows the file's
// text (tags removed, a few entities decoded, one line per paragraph) in a
// scrollable view; a pane too low for four lines (the ticker) shows all of
// it in one line, centred in the part that the frames around it leave open. It is replaced by the built-in HTML view.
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
