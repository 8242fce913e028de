// Code-page services. The ANSI code page is the system's (936 on a Chinese
// system); the native build always uses 936 (GBK).
#pragma once

#include "base/String.h"

namespace codepage {

// True when byte can begin a double-byte character of the ANSI code page.
bool IsLeadByte(unsigned char byte);

// Text conversions between UTF-8 and the ANSI code page. Characters that the
// target lacks become the code page's default character.
CString Utf8ToAnsi(const char* utf8);          // stops at the first zero byte
CString AnsiToUtf8(const CString& ansi);

}  // namespace codepage
