#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/CodePage.h"
#include "base/UserDirectories.h"

namespace {

// A shell folder as an ANSI path. XP has no %LOCALAPPDATA% variable, so the
// shell is asked. A name the ANSI code page cannot spell (a user name in
// another script) is given as its short form, which it can.
CString ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return CString();
    std::wstring wide = path;
    bool exact = true;
    CString ansi = codepage::WideToAnsi(reinterpret_cast<const char16_t*>(wide.c_str()), wide.size(), &exact);
    if (exact) return ansi;
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path, shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return CString();
    ansi = codepage::WideToAnsi(reinterpret_cast<const char16_t*>(shortPath), length, &exact);
    return exact ? ansi : CString();
}

}  // namespace

CString UserCacheDirectory() {
    const CString local = ShellFolder(CSIDL_LOCAL_APPDATA);
    return local.IsEmpty() ? CString() : local + "\\Vantrel\\cache";
}

CString UserConfigDirectory() {
    const CString roaming = ShellFolder(CSIDL_APPDATA);
    return roaming.IsEmpty() ? CString() : roaming + "\\Vantrel";
}
