// The built-in HTML view: a child window that shows a local page file (GBK)
// with the model and layout of HtmlDocument/HtmlLayout, drawn with GDI.
//
// - Navigate reads the file again on every call (the program rewrites its
//   page files between navigations) and shows it from the top; a missing or
//   unreadable file shows an empty page, without a message. A file over
//   1 MB is read and laid out on another thread, so the window goes on
//   painting and taking input; its first screens are shown meanwhile.
// - Pages are shown whole up to kMaxPageBytes and the model's limits; a page
//   cut by one ends with a line that says the rest was left out.
// - Scrolls vertically (scroll bar, wheel, arrow and page keys).
// - Tab and Shift+Tab move a focus rectangle from link to link in reading
//   order, scrolling the link into view, and past the last (or the first)
//   leave the view to the dialog's next control; Enter opens the focused
//   link as a click does. A visit from another control starts again before
//   the first link.
// - A click on a link opens it in the user's default browser (ShellExecute
//   "open"), for http, https, ftp and mailto addresses only.
// - A page with a <marquee> is shown on one line that moves right to left by
//   its scroll amount every scroll delay; it stops under the mouse and starts
//   again when the mouse leaves when the page asks for that (the usual
//   onmousemove="stop()" onmouseout="start()"). The line is centred in the
//   part of the view that no window above it covers.
// - The window text is the address last navigated to.
#pragma once

#include <windows.h>

namespace html {

class HtmlView {
public:
    static const char kClassName[];  // "VantrelHtmlView"

    // Registers the window class (once per process; later calls do nothing).
    static bool Register(HINSTANCE instance);

    // Creates a view as a child of parent; WS_CHILD and WS_VSCROLL are
    // always added to style. Registers the class when needed.
    static HWND Create(HWND parent, int id, const RECT& rect, DWORD style = WS_CHILD | WS_VISIBLE);

    // Shows the file at path (a plain path in the ANSI code page). Must be
    // called on the thread that owns the view.
    static void Navigate(HWND view, const char* path);

    // Where clicked links go. The default hands them to the shell; a demo or
    // test can take them instead. Only addresses that pass IsOpenableLink
    // reach it. Process-wide.
    using LinkOpener = void (*)(const char* address);
    static void SetLinkOpener(LinkOpener opener);
};

}  // namespace html
