#include <windows.h>

#include <vector>

#include "base/CodePage.h"
#include "base/LeadBytes.h"
#include "base/win32/WideText.h"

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

std::wstring AnsiToWide(const char* text, size_t length) {
    if (!text || length == 0) return std::wstring();
    const int units = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), &wide[0], units);
    return wide;
}

CString WideToAnsi(const char16_t* text, size_t length, bool* exact) {
    static_assert(sizeof(char16_t) == sizeof(wchar_t), "UTF-16 units are Windows' wide characters");
    if (exact) *exact = true;
    if (!text || length == 0) return CString();
    const auto* wide = reinterpret_cast<const wchar_t*>(text);
    const int units = static_cast<int>(length);
    BOOL usedDefault = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, units, nullptr, 0, nullptr, &usedDefault);
    if (bytes <= 0) {
        if (exact) *exact = false;
        return CString();
    }
    std::vector<char> ansi(static_cast<size_t>(bytes));
    usedDefault = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, units, ansi.data(), bytes, nullptr, &usedDefault);
    if (exact) *exact = !usedDefault;
    return CString(ansi.data(), bytes);
}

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

std::string GbkToUtf8(const char* data, size_t size) {
    if (!data || size == 0 || size > 0x7FFFFFFF) return std::string();
    const int length = static_cast<int>(size);
    const int units = MultiByteToWideChar(936, 0, data, length, nullptr, 0);
    if (units <= 0) return std::string();
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    MultiByteToWideChar(936, 0, data, length, wide.data(), units);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

CString AnsiToUtf8(const CString& ansi) {
    if (ansi.IsEmpty()) return CString();
    const std::wstring wide = AnsiToWide(ansi.c_str(), static_cast<size_t>(ansi.GetLength()));
    if (wide.empty()) return CString();
    const int units = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return CString();
    std::vector<char> utf8(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
    return CString(utf8.data(), bytes);
}

}  // namespace codepage
