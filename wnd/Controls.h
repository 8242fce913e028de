// The standard controls the program uses, bound to dialog controls by id.
#pragma once

#include "wnd/Wnd.h"

class CStatic : public CWnd {};

class CButton : public CWnd {
public:
    HICON SetIcon(HICON icon) {
        return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
    }
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }
};

class CEdit : public CWnd {};

class CListBox : public CWnd {
public:
    void AddString(const CString& item) {
        SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    // LB_ERR when no item is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // The item's text; empty for an index that is out of range.
    CString GetText(int index) const;
};

class CSpinButtonCtrl : public CWnd {
public:
    void SetBuddy(HWND buddy) { SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy)); }
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    void SetPos(short position) { SendMessage(UDM_SETPOS, 0, MAKELPARAM(position, 0)); }
    // The position; the control first takes a valid number from its buddy.
    int GetPos() const { return static_cast<short>(LOWORD(SendMessage(UDM_GETPOS))); }
};
