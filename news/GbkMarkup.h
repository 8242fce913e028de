// UTF-8 text as HTML text in the program's code page.
#pragma once

#include <string>

#include "base/String.h"

// utf8 in the ANSI code page (GBK) with & < > " escaped and each character
// the code page lacks, or each invalid UTF-8 sequence (as U+FFFD), written
// as a numeric character reference (&#N;). Zero bytes are left out.
CString Utf8ToGbkMarkup(const std::string& utf8);
