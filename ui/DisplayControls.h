// The window's list box as the page engine's city list.
#pragma once

#include "news/Display.h"
#include "wnd/Controls.h"

class CCityListBox : public CListBox, public ICityList {
public:
    void AddString(const CString& item) override { CListBox::AddString(item); }
};
