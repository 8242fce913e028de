// The city list is filled through this seam: the window implements it with
// its list box, the command-line tool with standard output.
#pragma once

#include "base/String.h"

class ICityList {
public:
    virtual ~ICityList() = default;
    virtual void AddString(const CString& item) = 0;
};
