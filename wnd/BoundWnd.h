// Windows of a class registered here are bound to a CWnd object from
// WM_NCCREATE to WM_NCDESTROY, so their messages reach OnWndMsg (and so a
// message table) like those of every other window of the program, and
// whatever OnWndMsg leaves goes to DefWindowProc.
//
// A window made by Create is bound to the object Create was called on; one
// that others make by class name (a dialog template's control) is bound to
// a new T of the class's own, which the window deletes when it has gone.
#pragma once

#include "wnd/Wnd.h"

class CBoundWnd : public CWnd {
public:
    CBoundWnd() = default;
    ~CBoundWnd() override;

    // Registers className for windows bound to T (a CBoundWnd). False when
    // the class cannot be registered (a class of that name exists already).
    template <class T>
    static bool RegisterClass(HINSTANCE instance, const char* className, UINT style = 0, HCURSOR cursor = nullptr) {
        return Register(instance, className, style, cursor, &WindowProcFor<T>);
    }

    // Creates a window of a class registered above, bound to this object.
    HWND Create(const char* className, const char* title, DWORD style, const RECT& rect, HWND parent, UINT id,
                DWORD exStyle = 0);

private:
    using Maker = CBoundWnd* (*)();

    static bool Register(HINSTANCE instance, const char* className, UINT style, HCURSOR cursor, WNDPROC proc);
    static LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Maker make);

    template <class T>
    static CBoundWnd* Make() {
        return new T;
    }
    template <class T>
    static LRESULT CALLBACK WindowProcFor(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return Dispatch(hwnd, message, wParam, lParam, &Make<T>);
    }

    bool m_ownedByWindow = false;
};
