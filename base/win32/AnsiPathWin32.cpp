#include <windows.h>

#include "base/CodePage.h"
#include "base/win32/AnsiPath.h"

CString AnsiPathOf(const std::wstring& path) {
    if (path.empty()) return CString();
    bool exact = true;
    CString ansi = codepage::WideToAnsi(reinterpret_cast<const char16_t*>(path.c_str()), path.size(), &exact);
    if (exact) return ansi;
    const DWORD needed = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) return CString();
    std::wstring shortPath(needed, L'\0');
    const DWORD length = ::GetShortPathNameW(path.c_str(), &shortPath[0], needed);
    if (length == 0 || length >= needed) return CString();
    ansi = codepage::WideToAnsi(reinterpret_cast<const char16_t*>(shortPath.c_str()), length, &exact);
    return exact ? ansi : CString();
}
