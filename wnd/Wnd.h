// CWnd: a window handle with the operations the program uses. A CWnd either
// just holds a handle (Attach) or also takes the window's messages
// (SubclassWindow), which then reach OnWndMsg and, unless a handler took
// them, the window's own procedure.
#pragma once

#include "base/String.h"
#include "wnd/Win32.h"

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }

    void Attach(HWND hwnd) { m_hWnd = hwnd; }
    HWND Detach();
    // Routes the window's messages through OnWndMsg until it is destroyed.
    bool SubclassWindow(HWND hwnd);
    // Whether binding by control id must subclass (the class handles
    // messages of its own) or only attach.
    virtual bool WantsOwnMessages() const { return false; }

    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    void SetWindowText(const CString& text) { ::SetWindowTextA(m_hWnd, text.c_str()); }
    CString GetWindowText() const;
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    HICON SetIcon(HICON icon, BOOL big) {
        return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
    }
    HMENU GetSystemMenu(BOOL revert) const { return ::GetSystemMenu(m_hWnd, revert); }

protected:
    // Handles one message: true when a handler took it, with its result.
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Called by a handler that wants the default processing of its message
    // as well; that processing runs when the handler has returned.
    void RequestDefault() { m_defaultRequested = true; }
    // Runs the window's own procedure (a subclassed window's original one)
    // now, for a handler that draws over what it paints.
    LRESULT CallOriginalProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs a message through OnWndMsg; true when the default processing of
    // the message is still to be done.
    bool RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND m_hWnd = nullptr;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Unsubclass();

    WNDPROC m_oldProc = nullptr;
    bool m_defaultRequested = false;
};
