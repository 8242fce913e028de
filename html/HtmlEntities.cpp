#include "html/HtmlEntities.h"

#include <cstring>
#include <string>

#include "base/CodePage.h"
#include "html/HtmlDocument.h"
#include "html/HtmlText.h"

namespace html {

namespace {

struct NamedEntity {
    const char* name;
    uint32_t codePoint;
    bool legacy;  // recognised in text without the closing semicolon
};

const NamedEntity kEntities[] = {
    {"nbsp", 0xA0, true}, {"amp", '&', true}, {"lt", '<', true}, {"gt", '>', true},
    {"quot", '"', true}, {"copy", 0xA9, true}, {"reg", 0xAE, true}, {"apos", '\'', false},
    {"middot", 0xB7, false}, {"times", 0xD7, false}, {"divide", 0xF7, false}, {"deg", 0xB0, false},
    {"plusmn", 0xB1, false}, {"sect", 0xA7, false}, {"yen", 0xA5, false}, {"euro", 0x20AC, false},
    {"laquo", 0xAB, false}, {"raquo", 0xBB, false}, {"hellip", 0x2026, false}, {"mdash", 0x2014, false},
    {"ndash", 0x2013, false}, {"lsquo", 0x2018, false}, {"rsquo", 0x2019, false},
    {"ldquo", 0x201C, false}, {"rdquo", 0x201D, false}, {"bull", 0x2022, false},
    {"ensp", ' ', false}, {"emsp", ' ', false}, {"thinsp", ' ', false},
};

// What a numeric reference to 0x80..0x9F means: the windows-1252 character.
const uint16_t kWindows1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

}  // namespace

bool DecodeReference(const char* data, size_t length, size_t* at, bool inAttribute, uint32_t* codePoint) {
    const auto byte = [data](size_t i) { return static_cast<unsigned char>(data[i]); };
    size_t i = *at + 1;
    if (i < length && data[i] == '#') {
        ++i;
        const bool hex = i < length && (data[i] == 'x' || data[i] == 'X');
        if (hex) ++i;
        const size_t digitsStart = i;
        uint32_t value = 0;
        bool tooLarge = false;
        while (i < length) {
            const int digit = hex ? HexValue(byte(i)) : (IsDigit(byte(i)) ? byte(i) - '0' : -1);
            if (digit < 0) break;
            if (!tooLarge) {
                value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
                if (value > 0x10FFFF) tooLarge = true;
            }
            ++i;
        }
        if (i == digitsStart) return false;
        if (i < length && data[i] == ';') ++i;
        *at = i;
        if (tooLarge) value = 0xFFFD;
        if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80]) value = kWindows1252[value - 0x80];
        *codePoint = value;
        return true;
    }
    size_t end = i;
    while (end < length && end - i < 10 && (IsAsciiAlpha(byte(end)) || IsDigit(byte(end)))) ++end;
    if (end == i) return false;
    // The longest known name that the text begins with.
    for (size_t nameEnd = end; nameEnd > i; --nameEnd) {
        const size_t nameLength = nameEnd - i;
        for (const NamedEntity& entity : kEntities) {
            if (std::strlen(entity.name) != nameLength || std::memcmp(entity.name, data + i, nameLength) != 0) continue;
            const bool semicolon = nameEnd < length && data[nameEnd] == ';';
            if (!semicolon && (!entity.legacy || inAttribute)) return false;
            *at = nameEnd + (semicolon ? 1 : 0);
            *codePoint = entity.codePoint;
            return true;
        }
    }
    return false;
}

const std::string& EntityText::Of(uint32_t codePoint, bool* isSpace, bool* wide) {
    static const std::string kBlank = " ";
    *isSpace = codePoint < 0x80 && IsSpace(static_cast<unsigned char>(codePoint));
    *wide = false;
    if (*isSpace || codePoint == 0xA0) return kBlank;
    auto cached = m_cache.find(codePoint);
    if (cached == m_cache.end()) {
        Text text;
        text.bytes = CodePointToGbk(codePoint);
        // A character of Unicode that GBK lacks; controls, NUL and lone
        // surrogates stay "?".
        const bool scalar = codePoint >= 0x80 && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (text.bytes == "?" && scalar) {
            text.bytes.clear();
            AppendUtf8(codePoint, &text.bytes);
            text.wide = true;
        }
        cached = m_cache.emplace(codePoint, std::move(text)).first;
    }
    *wide = cached->second.wide;
    return cached->second.bytes;
}

std::string EntityText::DecodeValue(const char* value, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t k = 0; k < length;) {
        uint32_t codePoint = 0;
        size_t at = k;
        if (value[k] == '&' && DecodeReference(value, length, &at, true, &codePoint)) {
            bool space = false, wide = false;
            const std::string& text = Of(codePoint, &space, &wide);
            if (wide) out += '?';
            else out += text;
            k = at;
            continue;
        }
        if (value[k] == 0) {
            ++k;
            continue;
        }
        // The run up to the next reference or NUL byte as it is.
        size_t end = k + 1;
        while (end < length && value[end] != '&' && value[end] != 0) ++end;
        out.append(value + k, end - k);
        k = end;
    }
    return out;
}

std::string CodePointToGbk(uint32_t codePoint) {
    if (codePoint < 0x80) {
        if (codePoint == 0 || (codePoint < 0x20 && !IsSpace(static_cast<unsigned char>(codePoint))) || codePoint == 0x7F)
            return "?";
        return std::string(1, static_cast<char>(codePoint));
    }
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return "?";
    std::u16string units;
    if (codePoint > 0xFFFF) {
        units += static_cast<char16_t>(0xD800 | ((codePoint - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 | ((codePoint - 0x10000) & 0x3FF));
    } else {
        units += static_cast<char16_t>(codePoint);
    }
    // Only the character's own form counts, not the default character nor
    // a look-alike.
    bool exact = false;
    const CString ansi = codepage::WideToAnsi(units.data(), units.size(), &exact);
    if (!exact || ansi.IsEmpty()) return "?";
    return ansi.str();
}

}  // namespace html
