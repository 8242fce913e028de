#include "news/GbkMarkup.h"

#include <cstdint>
#include <cstdio>

#include "base/CodePage.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The code point at utf8[*at], moving *at past it; an invalid sequence
// (stray or missing continuation, overlong form, surrogate, past U+10FFFF)
// gives U+FFFD and moves past its first byte.
uint32_t NextCodePoint(const std::string& utf8, size_t* at) {
    const auto byte = [&utf8](size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(*at);
    ++*at;
    if (lead < 0x80) return lead;
    const int follow = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
    if (follow == 0 || utf8.size() - *at < static_cast<size_t>(follow)) return kReplacement;
    uint32_t value = lead & (0x7Fu >> (follow + 1));
    for (int k = 0; k < follow; ++k) {
        const unsigned char next = byte(*at + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) return kReplacement;
        value = (value << 6) | (next & 0x3Fu);
    }
    const uint32_t lowest[] = {0, 0x80, 0x800, 0x10000};
    if (value < lowest[follow] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
    *at += static_cast<size_t>(follow);
    return value;
}

void AppendReference(uint32_t codePoint, CString* out) {
    char text[16];
    std::snprintf(text, sizeof text, "&#%u;", static_cast<unsigned>(codePoint));
    *out += text;
}

// The character in the code page, or its reference where the code page
// has no form of its own for it.
void AppendCharacter(uint32_t codePoint, CString* out) {
    char16_t units[2];
    size_t count = 1;
    if (codePoint > 0xFFFF) {
        units[0] = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<char16_t>(codePoint);
    }
    bool exact = false;
    const CString ansi = codepage::WideToAnsi(units, count, &exact);
    if (exact && !ansi.IsEmpty()) {
        *out += ansi;
    } else {
        AppendReference(codePoint, out);
    }
}

}  // namespace

CString Utf8ToGbkMarkup(const std::string& utf8) {
    CString out;
    out.Reserve(static_cast<int>(utf8.size() + 16));
    size_t at = 0;
    while (at < utf8.size()) {
        const uint32_t codePoint = NextCodePoint(utf8, &at);
        switch (codePoint) {
            case 0: break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (codePoint < 0x80) {
                    out += static_cast<char>(codePoint);
                } else {
                    AppendCharacter(codePoint, &out);
                }
        }
    }
    return out;
}
