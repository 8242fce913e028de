// Code-page services. The ANSI code page is the system's (936 on a Chinese
// system); the native build always uses 936 (GBK).
#pragma once

#include <cstddef>
#include <string>

#include "base/String.h"

namespace codepage {

// True when byte can begin a double-byte character of the ANSI code page.
bool IsLeadByte(unsigned char byte);

// Text conversions between UTF-8 and the ANSI code page. Characters that the
// target lacks become the code page's default character.
CString Utf8ToAnsi(const char* utf8);          // stops at the first zero byte
CString AnsiToUtf8(const CString& ansi);

// UTF-16 text in the ANSI code page, without look-alikes: a character that
// has no form of its own there becomes the default character '?', and exact
// (when given) tells whether none did.
CString WideToAnsi(const char16_t* text, size_t length, bool* exact);

// GBK (code page 936) bytes as UTF-8, whatever the ANSI code page is: what
// Notepad on a Chinese system saves as "ANSI". A byte that begins no GBK
// character becomes a stand-in ('?' natively, Windows' default elsewhere).
std::string GbkToUtf8(const char* data, size_t size);

}  // namespace codepage
