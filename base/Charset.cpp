#include "base/Charset.h"

#include <cstdint>
#include <cstring>

#include "base/CharsetLabels.h"
#include "base/CharsetPlatform.h"

namespace charset {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

void AppendUtf8(uint32_t codePoint, std::string* out) {
    if (codePoint < 0x80) {
        *out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out += static_cast<char>(0xC0 | (codePoint >> 6));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out += static_cast<char>(0xE0 | (codePoint >> 12));
        *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (codePoint >> 18));
        *out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The first index from i on whose byte is not ASCII, or size; eight bytes
// at a time, as feeds are mostly markup.
size_t AsciiEnd(const unsigned char* data, size_t size, size_t i) {
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < size && data[i] < 0x80) ++i;
    return i;
}

// The length of the well-formed UTF-8 sequence at data[i], or 0.
inline size_t SequenceLength(const unsigned char* data, size_t size, size_t i) {
    const unsigned char lead = data[i];
    if (lead < 0x80) return 1;
    size_t follow;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        follow = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        follow = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (size - i <= follow) return 0;
    if (data[i + 1] < low || data[i + 1] > high) return 0;
    for (size_t k = 2; k <= follow; ++k)
        if ((data[i + k] & 0xC0) != 0x80) return 0;
    return follow + 1;
}

// UTF-8 with each ill-formed byte as U+FFFD.
void AppendRepairedUtf8(const char* data, size_t size, std::string* out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    out->reserve(out->size() + size);
    size_t i = 0;
    while (i < size) {
        const size_t run = AsciiEnd(bytes, size, i);
        out->append(data + i, run - i);
        i = run;
        if (i >= size) break;
        const size_t length = SequenceLength(bytes, size, i);
        if (length == 0) {
            out->append(kReplacement);
            ++i;
        } else {
            out->append(data + i, length);
            i += length;
        }
    }
}

void AppendUtf16(const char* data, size_t size, bool bigEndian, std::string* out) {
    const auto unitAt = [data, bigEndian](size_t i) {
        const auto a = static_cast<unsigned char>(data[i]);
        const auto b = static_cast<unsigned char>(data[i + 1]);
        return static_cast<uint32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    out->reserve(out->size() + size + size / 2);
    size_t i = 0;
    for (; i + 1 < size; i += 2) {
        const uint32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < size) {
            const uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
                i += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            out->append(kReplacement);
        else
            AppendUtf8(unit, out);
    }
    if (i < size) out->append(kReplacement);
}

bool StartsWith(const char* data, size_t size, const char* prefix, size_t length) {
    return size >= length && std::string_view(data, length) == std::string_view(prefix, length);
}

}  // namespace

bool IsKnownLabel(const std::string& label) {
    const CharsetEntry* entry = FindCharset(label);
    if (entry && (entry->layout == Layout::Utf8 || entry->layout == Layout::Utf16Le || entry->layout == Layout::Utf16Be))
        return true;
    return platform::Knows(entry, NormalizeLabel(label));
}

bool IsUtf8Label(const std::string& label) {
    const CharsetEntry* entry = FindCharset(label);
    return entry && entry->layout == Layout::Utf8;
}

bool IsValidUtf8(const char* data, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size) {
        i = AsciiEnd(bytes, size, i);
        // Runs of multi-byte characters (Chinese text) without going back to
        // the ASCII scan.
        while (i < size && bytes[i] >= 0x80) {
            const size_t length = SequenceLength(bytes, size, i);
            if (length == 0) return false;
            i += length;
        }
    }
    return true;
}

bool DecodeToUtf8(const std::string& label, const char* data, size_t size, std::string* utf8) {
    if (!IsKnownLabel(label)) return false;
    const CharsetEntry* entry = FindCharset(label);
    std::string out;
    if (entry && entry->layout == Layout::Utf8) {
        if (StartsWith(data, size, "\xEF\xBB\xBF", 3)) data += 3, size -= 3;
        AppendRepairedUtf8(data, size, &out);
    } else if (entry && (entry->layout == Layout::Utf16Le || entry->layout == Layout::Utf16Be)) {
        bool bigEndian = entry->layout == Layout::Utf16Be;
        // A byte order mark says which; without one, the label does.
        if (StartsWith(data, size, "\xFF\xFE", 2)) {
            bigEndian = false, data += 2, size -= 2;
        } else if (StartsWith(data, size, "\xFE\xFF", 2)) {
            bigEndian = true, data += 2, size -= 2;
        }
        AppendUtf16(data, size, bigEndian, &out);
    } else {
        platform::Decode(entry, NormalizeLabel(label), data, size, &out);
    }
    utf8->swap(out);
    return true;
}

void AppendHtmlEscaped(std::string_view utf8, std::string* out) {
    size_t from = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char* reference = HtmlReferenceOf(static_cast<unsigned char>(utf8[i]));
        if (!reference) continue;
        out->append(utf8.data() + from, i - from);
        out->append(reference);
        from = i + 1;
    }
    out->append(utf8.data() + from, utf8.size() - from);
}

void AppendGbkWithReferences(std::string_view utf8, std::string* out) {
    size_t ascii = 0;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    out->append(utf8.data(), ascii);
    if (ascii == utf8.size()) return;
    if (IsValidUtf8(utf8.data() + ascii, utf8.size() - ascii)) {
        platform::AppendGbk(utf8.substr(ascii), out);
    } else {
        std::string repaired;
        AppendRepairedUtf8(utf8.data() + ascii, utf8.size() - ascii, &repaired);
        platform::AppendGbk(repaired, out);
    }
}

CString Utf8ToGbkWithReferences(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendGbkWithReferences(utf8, &out);
    return CString(std::move(out));
}

CString Utf8ToGbkHtml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    if (IsValidUtf8(utf8.data(), utf8.size())) {
        platform::AppendGbkHtml(utf8, &out);
    } else {
        std::string repaired;
        AppendRepairedUtf8(utf8.data(), utf8.size(), &repaired);
        platform::AppendGbkHtml(repaired, &out);
    }
    return CString(std::move(out));
}

void AppendWellFormedGbkHtml(std::string_view utf8, std::string* out) { platform::AppendGbkHtml(utf8, out); }

}  // namespace charset
