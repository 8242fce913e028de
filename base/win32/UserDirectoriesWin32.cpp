#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/UserDirectories.h"
#include "base/win32/AnsiPath.h"

namespace {

// A shell folder's wide path. XP has no %LOCALAPPDATA% variable, so the
// shell is asked.
std::wstring ShellFolderWide(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::wstring();
    return path;
}

// A shell folder as an ANSI path; a name the ANSI code page cannot spell is
// given as its short form.
CString ShellFolder(int csidl) { return AnsiPathOf(ShellFolderWide(csidl)); }

}  // namespace

CString UserCacheDirectory() {
    const CString local = ShellFolder(CSIDL_LOCAL_APPDATA);
    return local.IsEmpty() ? CString() : local + "\\Vantrel\\cache";
}

CString UserConfigDirectory() {
    const CString roaming = ShellFolder(CSIDL_APPDATA);
    return roaming.IsEmpty() ? CString() : roaming + "\\Vantrel";
}

CString UserPageDirectory() {
    // Created with the wide functions first: only a folder that exists has
    // a short name to spell it by.
    const std::wstring local = ShellFolderWide(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE);
    if (local.empty()) return CString();
    const std::wstring dir = local + L"\\Vantrel";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    const DWORD attributes = ::GetFileAttributesW(dir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return CString();
    return AnsiPathOf(dir);
}
