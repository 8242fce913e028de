// Paths the ANSI file functions can open. The program's paths are byte
// strings in the ANSI code page; a folder whose name that code page cannot
// spell (a user name in another script) still has a short (8.3) name that
// it can. Windows only.
#pragma once

#include <string>

#include "base/String.h"

// path itself where the ANSI code page spells every character of it, else
// its short form (path must then exist); empty when neither names it, as
// on a volume that keeps no short names.
CString AnsiPathOf(const std::wstring& path);
