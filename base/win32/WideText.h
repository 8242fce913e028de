// The ANSI code page's text as the wide (UTF-16) text the W functions and
// COM take. Windows only.
#pragma once

#include <cstddef>
#include <string>

namespace codepage {

// length bytes from text; characters the code page lacks come out as the
// system's replacement.
std::wstring AnsiToWide(const char* text, size_t length);

}  // namespace codepage
