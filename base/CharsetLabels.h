// The character-set labels the feed reader meets and what each decodes as.
#pragma once

#include <string>

namespace charset {

// How a set's characters are laid out, for what must be done without the
// platform (UTF-8, UTF-16) and for splitting text at character boundaries.
enum class Layout { Utf8, Utf16Le, Utf16Be, Gbk, Gb18030, DoubleByte, Other };

struct CharsetEntry {
    const char* label;      // lower case
    const char* iconvName;  // the name iconv knows it by
    unsigned codePage;      // Windows code page
    Layout layout;
};

// The table's entry for label, or null. Case, surrounding blanks and quotes
// do not matter.
const CharsetEntry* FindCharset(const std::string& label);

// label lower-cased, without surrounding blanks and quotes.
std::string NormalizeLabel(const std::string& label);

}  // namespace charset
