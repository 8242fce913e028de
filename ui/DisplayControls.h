// The window's controls as the page engine's display seams: a static text as
// a text line, a list box as the city list.
#pragma once

#include "news/Display.h"
#include "wnd/Controls.h"

class CTextLineStatic : public CStatic, public ITextLine {
public:
    void SetText(const CString& text) override { SetWindowText(text); }
};

class CCityListBox : public CListBox, public ICityList {
public:
    void AddString(const CString& item) override { CListBox::AddString(item); }
};
