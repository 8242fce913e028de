// Natively the ANSI code page is always 936 (GBK), converted with iconv.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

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
    return CString(Convert("GBK", "UTF-8", utf8, std::strlen(utf8), "?"));
}

CString AnsiToUtf8(const CString& ansi) {
    return CString(Convert("UTF-8", "GBK", ansi.c_str(), static_cast<size_t>(ansi.GetLength()), "?"));
}

}  // namespace codepage
