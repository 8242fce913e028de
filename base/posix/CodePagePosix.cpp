// Natively the ANSI code page is always 936 (GBK), converted with iconv and,
// from UTF-8, the way Windows converts through UTF-16.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/LeadBytes.h"

namespace {

// Converts in to the target code set; a character that cannot be converted
// becomes replacement and the conversion goes on with the next byte.
std::string Convert(const char* to, const char* from, const char* in, size_t length, const char* replacement) {
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.reserve(length + length / 2 + 16);
    char buffer[4096];
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = length;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip one byte of input.
            out += replacement;
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

const uint16_t kReplacement = 0xFFFD;

// UTF-8 to UTF-16 as MultiByteToWideChar(CP_UTF8) does it: each invalid
// sequence becomes one U+FFFD. A sequence ends at the first byte that cannot
// continue it; a continuation byte that showed an overlong form or a
// surrogate belongs to the invalid sequence, one that would go past U+10FFFF
// does not; a lead byte whose sequence would run past the end of the input
// takes the rest of the input with it.
std::vector<uint16_t> Utf8ToUtf16(const unsigned char* in, size_t length) {
    std::vector<uint16_t> units;
    units.reserve(length);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = in[i++];
        if (lead < 0x80) {
            units.push_back(lead);
            continue;
        }
        const int follow = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
        if (follow == 0) {
            units.push_back(kReplacement);
            continue;
        }
        if (length - i < static_cast<size_t>(follow)) {
            units.push_back(kReplacement);
            break;
        }
        uint32_t value = lead & (0x7F >> (follow + 1));
        bool valid = true;
        for (int k = 0; k < follow && valid; ++k) {
            const unsigned char next = in[i];
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
            // Past U+10FFFF shows with the second continuation byte of four.
            if (follow == 3 && k == 1 && value >= (0x110000u >> 6)) {
                valid = false;
                break;
            }
            ++i;
            // Overlong forms and surrogates show after the first continuation byte.
            if (k == 0 && ((follow == 3 && value < 0x10) || (follow == 2 && (value < 0x20 || (value >= (0xD800 >> 6) && value <= (0xDFFF >> 6))))))
                valid = false;
        }
        if (!valid) {
            units.push_back(kReplacement);
        } else if (value > 0xFFFF) {
            value -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 | (value >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 | (value & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(value));
        }
    }
    return units;
}

// Code page 936's forms that glibc's GBK lacks: the user-defined areas and
// Windows' best-fit characters (one byte when the value is below 0x100).
struct ExtraForm {
    uint16_t unit;
    uint16_t bytes;
};
const ExtraForm kCp936Extras[] = {
#include "base/posix/Cp936Extras.inc"
};

void AppendExtraForm(uint16_t unit, std::string* out) {
    const ExtraForm* end = kCp936Extras + sizeof kCp936Extras / sizeof kCp936Extras[0];
    const ExtraForm* found =
        std::lower_bound(kCp936Extras, end, unit, [](const ExtraForm& form, uint16_t key) { return form.unit < key; });
    if (found == end || found->unit != unit) {
        *out += '?';
    } else if (found->bytes > 0xFF) {
        *out += static_cast<char>(found->bytes >> 8);
        *out += static_cast<char>(found->bytes & 0xFF);
    } else {
        *out += static_cast<char>(found->bytes);
    }
}

// UTF-16 units to code page 936 as WideCharToMultiByte does it: each unit
// without a form (a lone surrogate, each half of a pair) becomes one '?'.
std::string Utf16ToGbk(const std::vector<uint16_t>& units) {
    std::string out;
    iconv_t cd = iconv_open("GBK", "UCS-2LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    std::vector<char> in(units.size() * 2);
    for (size_t k = 0; k < units.size(); ++k) {
        in[2 * k] = static_cast<char>(units[k] & 0xFF);
        in[2 * k + 1] = static_cast<char>(units[k] >> 8);
    }
    out.reserve(units.size() * 2);
    char buffer[4096];
    char* inPtr = in.data();
    size_t inLeft = in.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            const uint16_t unit = static_cast<uint16_t>(static_cast<unsigned char>(inPtr[0]) |
                                                        (static_cast<unsigned char>(inPtr[1]) << 8));
            AppendExtraForm(unit, &out);
            inPtr += 2;
            inLeft -= 2;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

// Code page 936 (GBK): lead bytes are 0x81 to 0xFE.
LeadByteTable ReadAnsiLeadBytes() {
    LeadByteTable table{};
    for (int byte = 0x81; byte <= 0xFE; ++byte) table[static_cast<size_t>(byte)] = true;
    return table;
}

namespace codepage {

CString Utf8ToAnsi(const char* utf8) {
    if (!utf8) return CString();
    // Like the Windows build, which converts with the terminating zero
    // counted: a sequence cut short by the end takes the zero with it.
    std::vector<uint16_t> units = Utf8ToUtf16(reinterpret_cast<const unsigned char*>(utf8), std::strlen(utf8) + 1);
    units.erase(std::find(units.begin(), units.end(), 0), units.end());
    return CString(Utf16ToGbk(units));
}

CString AnsiToUtf8(const CString& ansi) {
    return CString(Convert("UTF-8", "GBK", ansi.c_str(), static_cast<size_t>(ansi.GetLength()), "?"));
}

}  // namespace codepage
