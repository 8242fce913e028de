// What base/Charset.cpp asks of the platform: legacy code pages to UTF-8,
// and UTF-8 to code page 936. Implemented in posix/ and win32/.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/CharsetLabels.h"

namespace charset::platform {

// Whether the platform decodes label; entry is the table's, or null.
bool Knows(const CharsetEntry* entry, const std::string& label);

// Appends size bytes of data decoded into UTF-8; each invalid or truncated
// sequence becomes U+FFFD.
void Decode(const CharsetEntry* entry, const std::string& label, const char* data, size_t size, std::string* utf8);

// Appends valid UTF-8 text in code page 936; a character 936 lacks becomes
// a numeric character reference.
void AppendGbk(std::string_view utf8, std::string* out);

// The same with & < > " and ' as references first and zero bytes left out.
void AppendGbkHtml(std::string_view utf8, std::string* out);

}  // namespace charset::platform
