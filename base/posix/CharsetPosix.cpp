// Natively every set goes through iconv, which also knows the labels the
// table lacks.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "base/CharsetPlatform.h"

namespace charset::platform {

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts in; where the input has no form in the target (EILSEQ) or
    // ends inside a sequence (EINVAL, then atEnd is set), invalid appends
    // what stands for it and returns how many bytes it stood for.
    template <typename Invalid>
    void Run(const char* in, size_t length, std::string* out, Invalid&& invalid) {
        char buffer[16384];
        char* inPtr = const_cast<char*>(in);
        size_t inLeft = length;
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            out->append(buffer, sizeof buffer - outLeft);
            if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
            size_t skipped = invalid(inPtr, inLeft, errno == EINVAL, out);
            if (skipped > inLeft) skipped = inLeft;
            inPtr += skipped;
            inLeft -= skipped;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t m_cd;
};

const char* IconvName(const CharsetEntry* entry, const std::string& label) {
    return entry ? entry->iconvName : label.c_str();
}

}  // namespace

bool Knows(const CharsetEntry* entry, const std::string& label) {
    if (!entry && label.empty()) return false;
    Converter probe("UTF-8", IconvName(entry, label));
    return probe.ok();
}

void Decode(const CharsetEntry* entry, const std::string& label, const char* data, size_t size, std::string* utf8) {
    Converter converter("UTF-8", IconvName(entry, label));
    if (!converter.ok()) return;
    utf8->reserve(utf8->size() + size + size / 2);
    converter.Run(data, size, utf8, [](const char*, size_t left, bool atEnd, std::string* out) {
        out->append("\xEF\xBF\xBD");
        return atEnd ? left : size_t{1};
    });
}

void AppendGbk(std::string_view utf8, std::string* out) {
    Converter converter("GBK", "UTF-8");
    if (!converter.ok()) return;
    converter.Run(utf8.data(), utf8.size(), out, [](const char* at, size_t left, bool, std::string* text) {
        // The text is valid UTF-8: the character at hand is whole.
        const auto lead = static_cast<unsigned char>(at[0]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > left) return left;
        uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(at[k]) & 0x3F);
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(value));
        text->append(reference);
        return length;
    });
}

}  // namespace charset::platform
