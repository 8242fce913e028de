// What the page engine shows outside page files goes through these small
// seams: the window implements them with its static texts and list box, the
// command-line tool with standard output.
#pragma once

#include "base/String.h"

class ITextLine {
public:
    virtual ~ITextLine() = default;
    // Replaces the whole text of the line.
    virtual void SetText(const CString& text) = 0;
};

class ICityList {
public:
    virtual ~ICityList() = default;
    virtual void AddString(const CString& item) = 0;
};
