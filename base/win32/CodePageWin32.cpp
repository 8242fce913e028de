#include <windows.h>

#include <vector>

#include "base/CodePage.h"
#include "base/LeadBytes.h"

LeadByteTable ReadAnsiLeadBytes() {
    LeadByteTable table{};
    CPINFO info;
    if (!GetCPInfo(CP_ACP, &info)) return table;
    // Pairs of first and last lead byte, ended by a zero pair.
    for (int i = 0; i + 1 < MAX_LEADBYTES && (info.LeadByte[i] || info.LeadByte[i + 1]); i += 2)
        for (int byte = info.LeadByte[i]; byte <= info.LeadByte[i + 1]; ++byte) table[static_cast<size_t>(byte)] = true;
    return table;
}

namespace codepage {

CString Utf8ToAnsi(const char* utf8) {
    if (!utf8) return CString();
    // The count includes the terminating zero, so the conversion stops there.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (units <= 0) return CString();
    std::vector<wchar_t> wide(static_cast<size_t>(units) + 1);
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), units);
    const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return CString();
    std::vector<char> ansi(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), -1, ansi.data(), bytes, nullptr, nullptr);
    return CString(ansi.data(), bytes - 1);
}

CString AnsiToUtf8(const CString& ansi) {
    if (ansi.IsEmpty()) return CString();
    const int units = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), ansi.GetLength(), nullptr, 0);
    if (units <= 0) return CString();
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), ansi.GetLength(), wide.data(), units);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return CString();
    std::vector<char> utf8(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
    return CString(utf8.data(), bytes);
}

}  // namespace codepage
