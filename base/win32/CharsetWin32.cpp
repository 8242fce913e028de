// Legacy code pages through MultiByteToWideChar, and UTF-8 to code page 936
// (named, not the ANSI code page) through WideCharToMultiByte. Each converts
// whole runs; only a run that holds an invalid or missing character is
// halved, down to that character, so text without one costs one call.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/Charset.h"
#include "base/CharsetPlatform.h"

namespace charset::platform {

namespace {

const UINT kGb18030 = 54936;
const UINT kGbk = 936;

// How a code page's text splits into characters.
class Characters {
public:
    Characters(Layout layout, UINT codePage) : m_layout(layout) {
        CPINFO info;
        if (layout == Layout::Other || !GetCPInfo(codePage, &info) || info.MaxCharSize < 2) return;
        for (int i = 0; i + 1 < MAX_LEADBYTES && (info.LeadByte[i] || info.LeadByte[i + 1]); i += 2)
            for (int byte = info.LeadByte[i]; byte <= info.LeadByte[i + 1]; ++byte) m_lead[byte] = true;
    }

    // The length of the character at data[i], within size.
    size_t LengthAt(const char* data, size_t size, size_t i) const {
        const auto byte = static_cast<unsigned char>(data[i]);
        size_t length = 1;
        if (m_layout == Layout::Gb18030 && byte >= 0x81 && byte <= 0xFE) {
            const bool four = i + 1 < size && data[i + 1] >= '0' && data[i + 1] <= '9';
            length = four ? 4 : 2;
        } else if (m_lead[byte]) {
            length = 2;
        }
        return length < size - i ? length : size - i;
    }

private:
    Layout m_layout;
    bool m_lead[256] = {};
};

void AppendReplacement(std::wstring* wide) { *wide += wchar_t(0xFFFD); }

void DecodeRun(UINT codePage, const Characters& characters, const char* data, size_t size, std::wstring* wide) {
    if (size == 0) return;
    DWORD flags = MB_ERR_INVALID_CHARS;
    int units = MultiByteToWideChar(codePage, flags, data, static_cast<int>(size), nullptr, 0);
    if (units <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        units = MultiByteToWideChar(codePage, flags, data, static_cast<int>(size), nullptr, 0);
    }
    if (units > 0) {
        const size_t at = wide->size();
        wide->resize(at + static_cast<size_t>(units));
        MultiByteToWideChar(codePage, flags, data, static_cast<int>(size), &(*wide)[at], units);
        return;
    }
    const size_t first = characters.LengthAt(data, size, 0);
    if (first >= size) {
        AppendReplacement(wide);
        return;
    }
    size_t middle = 0;
    while (middle < size / 2) middle += characters.LengthAt(data, size, middle);
    if (middle >= size) middle = first;
    DecodeRun(codePage, characters, data, middle, wide);
    DecodeRun(codePage, characters, data + middle, size - middle, wide);
}

void AppendReference(const wchar_t* units, size_t count, std::string* out) {
    uint32_t value = static_cast<uint16_t>(units[0]);
    if (count == 2) value = 0x10000 + ((value - 0xD800) << 10) + (static_cast<uint16_t>(units[1]) - 0xDC00);
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(value));
    out->append(reference);
}

void EncodeRun(const wchar_t* units, size_t count, std::string* out) {
    if (count == 0) return;
    BOOL usedDefault = FALSE;
    const int bytes = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, units, static_cast<int>(count), nullptr, 0,
                                          nullptr, &usedDefault);
    if (bytes > 0 && !usedDefault) {
        const size_t at = out->size();
        out->resize(at + static_cast<size_t>(bytes));
        WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, units, static_cast<int>(count), &(*out)[at], bytes, nullptr,
                            nullptr);
        return;
    }
    const bool pair = count >= 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF;
    if (count == 1 || (count == 2 && pair)) {
        AppendReference(units, count, out);
        return;
    }
    size_t middle = count / 2;
    if (units[middle] >= 0xDC00 && units[middle] <= 0xDFFF) ++middle;
    if (middle >= count) middle = count - 1;
    EncodeRun(units, middle, out);
    EncodeRun(units + middle, count - middle, out);
}

}  // namespace

bool Knows(const CharsetEntry* entry, const std::string&) {
    if (!entry) return false;
    return entry->layout == Layout::Gb18030 || IsValidCodePage(entry->codePage);
}

void Decode(const CharsetEntry* entry, const std::string&, const char* data, size_t size, std::string* utf8) {
    if (!entry || size == 0) return;
    UINT codePage = entry->codePage;
    // Without GB18030 (Wine has none) its two-byte characters are GBK's.
    if (entry->layout == Layout::Gb18030 && !IsValidCodePage(codePage)) codePage = kGbk;
    const Characters characters(entry->layout, codePage);
    std::wstring wide;
    wide.reserve(size);
    DecodeRun(codePage, characters, data, size, &wide);
    if (wide.empty()) return;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    const size_t at = utf8->size();
    utf8->resize(at + static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &(*utf8)[at], bytes, nullptr, nullptr);
}

void AppendGbk(std::string_view utf8, std::string* out) {
    if (utf8.empty()) return;
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (units <= 0) return;
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    out->reserve(out->size() + utf8.size());
    EncodeRun(wide.data(), wide.size(), out);
}

void AppendGbkHtml(std::string_view utf8, std::string* out) {
    std::string escaped;
    AppendHtmlEscaped(utf8, &escaped);
    AppendGbk(escaped, out);
}

}  // namespace charset::platform
