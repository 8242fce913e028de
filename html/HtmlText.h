// Byte tests and small text helpers shared by the HTML model's parts. HTML
// syntax is ASCII; GBK trail bytes are 0x40 and above, so '<', '&', quotes
// and blanks are never the second byte of a character and byte-wise scans
// are safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace html {

inline bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
inline bool IsAsciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
inline char LowerByte(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }
// Whether the length bytes at name spell the lowerLength bytes of lower, a
// lower-case name, in any case.
inline bool NameIs(const char* name, size_t length, const char* lower, size_t lowerLength) {
    if (lowerLength != length) return false;
    for (size_t k = 0; k < length; ++k)
        if (LowerByte(static_cast<unsigned char>(name[k])) != lower[k]) return false;
    return true;
}
inline bool NameIs(const char* name, size_t length, const char* lower) {
    return NameIs(name, length, lower, std::strlen(lower));
}

std::string LowerAscii(const std::string& text);
std::string TrimSpaces(const std::string& text);
// The same, in place, without a new string.
void TrimSpacesInPlace(std::string* text);

// The characters that GBK lacks, which pages name with numeric references,
// are kept as UTF-8 in items of their own (Item::wide).
void AppendUtf8(uint32_t codePoint, std::string* out);
// The code point at text[*at], which moves past it. The model writes valid
// UTF-8 only; a broken sequence reads as its first byte alone.
uint32_t NextCodePoint(const char* text, size_t length, size_t* at);
// Whether a line may break before and after the character as between two
// Chinese ones: ideographs, kana, Hangul, full-width forms, emoji and other
// pictographs. Letters of other scripts make words that break at blanks.
bool BreaksLikeIdeograph(uint32_t codePoint);
// Whether the character is drawn with the one before it and never starts a
// line: combining marks, joiners, variation selectors, emoji modifiers.
bool JoinsPrevious(uint32_t codePoint);
// The length of the character at text[at] of UTF-8 text with those that join
// it (an emoji with its modifiers and joined emoji is one unit), at most 32
// characters.
size_t Utf8ClusterLength(const char* text, size_t length, size_t at);

}  // namespace html
