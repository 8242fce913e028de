// Natively the ANSI code page is always 936 (GBK), converted with iconv and,
// from UTF-8, the way Windows converts through UTF-16.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/CodePage.h"
#include "base/LeadBytes.h"

namespace {

// Converts in to the target code set. Where the input has no form there,
// invalid appends what stands for the input at that point and returns how
// many input bytes it stood for; the conversion goes on after them.
template <typename Invalid>
std::string Convert(const char* to, const char* from, const char* in, size_t length, Invalid&& invalid) {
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
            // EILSEQ or EINVAL.
            const size_t skipped = std::min(inLeft, invalid(inPtr, inLeft, &out));
            inPtr += skipped;
            inLeft -= skipped;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

// One UTF-16 unit as the UTF-16LE bytes iconv reads and writes, and back.
void AppendUnit(uint16_t unit, std::string* utf16le) {
    *utf16le += static_cast<char>(unit & 0xFF);
    *utf16le += static_cast<char>(unit >> 8);
}

uint16_t UnitAt(const char* utf16le) {
    return static_cast<uint16_t>(static_cast<unsigned char>(utf16le[0]) | (static_cast<unsigned char>(utf16le[1]) << 8));
}

const uint16_t kReplacement = 0xFFFD;

// UTF-8 to UTF-16 as MultiByteToWideChar(CP_UTF8) does it: each invalid
// sequence becomes one U+FFFD. A sequence ends at the first byte that cannot
// continue it; a continuation byte that showed an overlong form or a
// surrogate belongs to the invalid sequence, one that would go past U+10FFFF
// does not; a lead byte whose sequence would run past the end of the input
// takes the rest of the input with it. The length counts the terminating
// zero, as the Windows build's does; the units (UTF-16LE bytes) end before
// its zero unit.
std::string Utf8ToUtf16(const unsigned char* in, size_t length) {
    std::string units;
    units.reserve(2 * length);
    const auto push = [&units](uint32_t unit) { AppendUnit(static_cast<uint16_t>(unit), &units); };
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = in[i++];
        if (lead == 0) break;
        if (lead < 0x80) {
            push(lead);
            continue;
        }
        const int follow = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
        if (follow == 0) {
            push(kReplacement);
            continue;
        }
        if (length - i < static_cast<size_t>(follow)) {
            push(kReplacement);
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
            push(kReplacement);
        } else if (value > 0xFFFF) {
            value -= 0x10000;
            push(0xD800 | (value >> 10));
            push(0xDC00 | (value & 0x3FF));
        } else {
            push(value);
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

// The table's entry for unit, null when it has none.
const ExtraForm* FindExtraForm(uint16_t unit) {
    const ExtraForm* end = kCp936Extras + sizeof kCp936Extras / sizeof kCp936Extras[0];
    const ExtraForm* found =
        std::lower_bound(kCp936Extras, end, unit, [](const ExtraForm& form, uint16_t key) { return form.unit < key; });
    return found == end || found->unit != unit ? nullptr : found;
}

// The form of one UTF-16 unit that glibc's GBK lacks, '?' where code page
// 936 has none either (a lone surrogate, each half of a pair), as
// WideCharToMultiByte gives it.
void AppendExtraForm(uint16_t unit, std::string* out) {
    const ExtraForm* found = FindExtraForm(unit);
    if (!found) {
        *out += '?';
    } else if (found->bytes > 0xFF) {
        *out += static_cast<char>(found->bytes >> 8);
        *out += static_cast<char>(found->bytes & 0xFF);
    } else {
        *out += static_cast<char>(found->bytes);
    }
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
    const std::string units = Utf8ToUtf16(reinterpret_cast<const unsigned char*>(utf8), std::strlen(utf8) + 1);
    return CString(Convert("GBK", "UCS-2LE", units.data(), units.size(), [](const char* at, size_t, std::string* out) {
        AppendExtraForm(UnitAt(at), out);
        return size_t{2};
    }));
}

CString WideToAnsi(const char16_t* text, size_t length, bool* exact) {
    if (exact) *exact = true;
    std::string units;
    units.reserve(2 * length);
    for (size_t i = 0; i < length; ++i) AppendUnit(text[i], &units);
    bool lost = false;
    const std::string ansi = Convert("GBK", "UCS-2LE", units.data(), units.size(), [&lost](const char* at, size_t, std::string* out) {
        // Of the forms glibc lacks only the user-defined area's are the
        // character's own; the others are look-alikes.
        const uint16_t unit = UnitAt(at);
        if (unit >= 0xE000 && unit <= 0xF8FF && FindExtraForm(unit)) {
            AppendExtraForm(unit, out);
        } else {
            *out += '?';
            lost = true;
        }
        return size_t{2};
    });
    if (exact) *exact = !lost;
    return CString(ansi);
}

std::string GbkToUtf8(const char* data, size_t size) {
    if (!data || size == 0) return std::string();
    return Convert("UTF-8", "GBK", data, size, [](const char*, size_t, std::string* out) {
        *out += '?';
        return size_t{1};
    });
}

CString AnsiToUtf8(const CString& ansi) {
    return CString(Convert("UTF-8", "GBK", ansi.c_str(), static_cast<size_t>(ansi.GetLength()),
                           [](const char*, size_t, std::string* out) {
                               *out += '?';
                               return size_t{1};
                           }));
}

}  // namespace codepage
