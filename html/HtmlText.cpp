#include "html/HtmlText.h"

namespace html {

std::string LowerAscii(const std::string& text) {
    std::string out(text);
    for (char& c : out) c = LowerByte(static_cast<unsigned char>(c));
    return out;
}

std::string TrimSpaces(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && IsSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

void TrimSpacesInPlace(std::string* text) {
    size_t end = text->size();
    while (end > 0 && IsSpace(static_cast<unsigned char>((*text)[end - 1]))) --end;
    size_t begin = 0;
    while (begin < end && IsSpace(static_cast<unsigned char>((*text)[begin]))) ++begin;
    text->erase(end);
    text->erase(0, begin);
}

void AppendUtf8(uint32_t codePoint, std::string* out) {
    if (codePoint < 0x80) {
        out->push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

uint32_t NextCodePoint(const char* text, size_t length, size_t* at) {
    const auto byte = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(*at);
    const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || extra >= length - *at) {
        ++*at;
        return lead;
    }
    uint32_t value = lead & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        if ((byte(*at + k) & 0xC0) != 0x80) {
            ++*at;
            return lead;
        }
        value = (value << 6) | (byte(*at + k) & 0x3F);
    }
    *at += extra + 1;
    return value;
}

namespace {

struct Range {
    uint32_t first, last;
};

bool InRanges(const Range* ranges, size_t count, uint32_t codePoint) {
    for (size_t i = 0; i < count; ++i)
        if (codePoint >= ranges[i].first && codePoint <= ranges[i].last) return true;
    return false;
}

constexpr Range kIdeographLike[] = {
    {0x1100, 0x11FF},    // Hangul jamo
    {0x2600, 0x27BF},    // symbols and dingbats (most emoji of the BMP)
    {0x2E80, 0x9FFF},    // CJK radicals, punctuation, kana, Hangul jamo, ideographs
    {0xA960, 0xA97F},    // Hangul jamo extended-A
    {0xAC00, 0xD7FF},    // Hangul syllables, jamo extended-B
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF00, 0xFFEF},    // full-width and half-width forms
    {0xFFFD, 0xFFFD},    // the replacement character
    {0x1B000, 0x1B2FF},  // kana supplement and extensions
    {0x1F000, 0x1FAFF},  // emoji, pictographs, symbols
    {0x20000, 0x3FFFF},  // CJK ideographs of the supplementary planes
};

constexpr Range kJoining[] = {
    {0x0300, 0x036F},    // combining diacritical marks
    {0x200C, 0x200D},    // zero-width non-joiner and joiner
    {0x20D0, 0x20FF},    // combining marks for symbols (the keycap)
    {0x3099, 0x309A},    // combining kana voicing marks
    {0xFE00, 0xFE0F},    // variation selectors
    {0x1F3FB, 0x1F3FF},  // emoji skin tones
    {0xE0020, 0xE007F},  // emoji tag sequences
    {0xE0100, 0xE01EF},  // variation selectors supplement
};

bool IsRegionalIndicator(uint32_t codePoint) { return codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF; }

}  // namespace

bool BreaksLikeIdeograph(uint32_t codePoint) {
    return InRanges(kIdeographLike, sizeof kIdeographLike / sizeof kIdeographLike[0], codePoint);
}

bool JoinsPrevious(uint32_t codePoint) {
    return InRanges(kJoining, sizeof kJoining / sizeof kJoining[0], codePoint);
}

const int kMaxCluster = 32;  // characters

size_t Utf8ClusterLength(const char* text, size_t length, size_t at) {
    size_t end = at;
    uint32_t previous = NextCodePoint(text, length, &end);
    bool pairOpen = IsRegionalIndicator(previous);  // a flag is two of them
    // The longest emoji sequences join about ten characters; a hostile run
    // of joiners is cut into units that size.
    for (int count = 1; end < length && count < kMaxCluster; ++count) {
        size_t next = end;
        const uint32_t codePoint = NextCodePoint(text, length, &next);
        const bool joined = previous == 0x200D || JoinsPrevious(codePoint) || (pairOpen && IsRegionalIndicator(codePoint));
        if (!joined) break;
        pairOpen = false;
        previous = codePoint;
        end = next;
    }
    return end - at;
}

}  // namespace html
