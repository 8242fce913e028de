// Natively every set goes through iconv, which also knows the labels the
// table lacks.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Charset.h"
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
    size_t Convert(char** in, size_t* inLeft, char** out, size_t* outLeft) { return iconv(m_cd, in, inLeft, out, outLeft); }
    void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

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

// The numeric character reference of value written to at, which has room
// for kMostReferenceBytes; returns its length.
const size_t kMostReferenceBytes = 16;
size_t WriteReference(uint32_t value, char* at) {
    return static_cast<size_t>(std::snprintf(at, kMostReferenceBytes, "&#%u;", static_cast<unsigned>(value)));
}

void AppendReference(uint32_t value, std::string* out) {
    char reference[kMostReferenceBytes];
    out->append(reference, WriteReference(value, reference));
}

// The character that starts at bytes[*i] of valid UTF-8 (whole, unless the
// text is cut short); *i moves past it.
uint32_t NextCharacter(const unsigned char* bytes, size_t size, size_t* i) {
    const unsigned char lead = bytes[*i];
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length > size - *i) length = size - *i;
    uint32_t value = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) value = (value << 6) | (bytes[*i + k] & 0x3F);
    *i += length;
    return value;
}

// Valid UTF-8 in code page 936 through iconv, one stretch at a time.
void AppendGbkByIconv(std::string_view utf8, std::string* out) {
    Converter converter("GBK", "UTF-8");
    if (!converter.ok()) return;
    converter.Run(utf8.data(), utf8.size(), out, [](const char* at, size_t left, bool, std::string* text) {
        const auto lead = static_cast<unsigned char>(at[0]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > left) return left;
        uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(at[k]) & 0x3F);
        AppendReference(value, text);
        return length;
    });
}

// iconv's own GBK encoder as a table, read out once by decoding every
// two-byte code: a page of tens of thousands of items otherwise goes
// through iconv's per-character dispatch, which costs more than the rest
// of writing it. Beyond what the codes decode to, glibc's encoder writes
// U+20AC as the one byte 0x80 and leaves the tag characters
// U+E0000..U+E007F out.
class GbkTable {
public:
    GbkTable() : m_code(0x10000, 0) {
        Converter decoder("UCS-4LE", "GBK");
        if (!decoder.ok()) return;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char* in = pair;
                size_t inLeft = 2;
                unsigned char unit[4];
                char* outPtr = reinterpret_cast<char*>(unit);
                size_t outLeft = sizeof unit;
                const size_t rc = decoder.Convert(&in, &inLeft, &outPtr, &outLeft);
                decoder.Reset();
                if (rc == static_cast<size_t>(-1) || inLeft != 0 || outLeft != 0) continue;
                const uint32_t value = unit[0] | (unit[1] << 8) | (unit[2] << 16) | (static_cast<uint32_t>(unit[3]) << 24);
                if (value >= 0x80 && value < 0x10000 && m_code[value] == 0)
                    m_code[value] = static_cast<uint16_t>((lead << 8) | trail);
            }
        m_code[0x20AC] = 0x80;
        m_ready = true;
    }

    bool Ready() const { return m_ready; }

    // One character of at least U+0080.
    void Append(uint32_t value, std::string* out) const {
        char bytes[kMostBytes];
        out->append(bytes, Write(value, bytes));
    }

    // The same, written to at, which has room for kMostBytes; returns the
    // count written.
    static const size_t kMostBytes = kMostReferenceBytes;
    size_t Write(uint32_t value, char* at) const {
        if (value >= 0xE0000 && value <= 0xE007F) return 0;
        const uint16_t code = value < 0x10000 ? m_code[value] : 0;
        if (code == 0) return WriteReference(value, at);
        if (code <= 0xFF) {
            at[0] = static_cast<char>(code);
            return 1;
        }
        at[0] = static_cast<char>(code >> 8);
        at[1] = static_cast<char>(code & 0xFF);
        return 2;
    }

private:
    std::vector<uint16_t> m_code;  // by code point: the code, 0 for none
    bool m_ready = false;
};

const GbkTable& TheGbkTable() {
    static const GbkTable table;
    return table;
}

// The length of the ASCII run at data that a page takes as it is (none of
// & < > " ' and no zero byte), looked at 16 bytes at a time: 0 where fewer
// than 16 bytes are left. Links are such runs, tens of bytes long.
size_t PlainAsciiRun(const unsigned char* data, size_t size) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
    const __m128i quot = _mm_set1_epi8('"'), apos = _mm_set1_epi8('\''), zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, amp), _mm_cmpeq_epi8(block, lt)),
                                      _mm_or_si128(_mm_cmpeq_epi8(block, gt), _mm_cmpeq_epi8(block, quot))),
                         _mm_or_si128(_mm_cmpeq_epi8(block, apos), _mm_cmpeq_epi8(block, zero)));
        // A special byte compares as 0xFF; a byte of a multi-byte character
        // has its high bit set already.
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(special, block)));
        if (stops) return i + static_cast<size_t>(__builtin_ctz(stops));
    }
#else
    (void)data;
    (void)size;
#endif
    return i;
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
    const GbkTable& table = TheGbkTable();
    if (!table.Ready()) return AppendGbkByIconv(utf8, out);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    size_t i = 0;
    while (i < size) {
        size_t ascii = i;
        while (ascii < size && bytes[ascii] < 0x80) ++ascii;
        out->append(utf8.data() + i, ascii - i);
        i = ascii;
        if (i == size) break;
        table.Append(NextCharacter(bytes, size, &i), out);
    }
}

void AppendGbkHtml(std::string_view utf8, std::string* out) {
    const GbkTable& table = TheGbkTable();
    if (!table.Ready()) {
        std::string escaped;
        AppendHtmlEscaped(utf8, &escaped);
        return AppendGbkByIconv(escaped, out);
    }
    // One pass, through a buffer on the stack: a page's titles and links
    // come here one by one, tens of thousands of them.
    char buffer[4096 + GbkTable::kMostBytes];
    size_t used = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    for (size_t i = 0; i < size;) {
        if (used > 4096) {
            out->append(buffer, used);
            used = 0;
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            if (const size_t run = PlainAsciiRun(bytes + i, size - i)) {
                if (used + run > sizeof buffer) {
                    out->append(buffer, used);
                    used = 0;
                }
                if (run > sizeof buffer) {
                    out->append(utf8.data() + i, run);
                } else {
                    std::memcpy(buffer + used, bytes + i, run);
                    used += run;
                }
                i += run;
                continue;
            }
            if (const char* reference = HtmlReferenceOf(lead)) {
                for (; *reference; ++reference) buffer[used++] = *reference;
            } else {
                buffer[used++] = static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        used += table.Write(NextCharacter(bytes, size, &i), buffer + used);
    }
    out->append(buffer, used);
}

}  // namespace charset::platform
