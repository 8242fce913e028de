// CAboutDlg: the About box (template 100), opened from the system menu.
#pragma once

#include "res/resource.h"
#include "wnd/Dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};
