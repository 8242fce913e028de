// Character references (&amp; &#38; &#x26;) and the GBK text of the
// characters they name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace html {

// Reads the reference at data[*at] (an '&') within length bytes: numeric
// ones with or without ';' (0x80..0x9F read as windows-1252, beyond
// Unicode as U+FFFD), named ones from the view's table with ';', a few
// legacy names also without it, but not in an attribute value. On success
// *at moves past it.
bool DecodeReference(const char* data, size_t length, size_t* at, bool inAttribute, uint32_t* codePoint);

// The text of referenced characters in GBK, each converted once.
class EntityText {
public:
    // The text of codePoint: a no-break space is a blank that never
    // collapses; isSpace is set for a collapsible blank.
    const std::string& Of(uint32_t codePoint, bool* isSpace);

    // An attribute value as written, its references decoded and NUL bytes
    // left out.
    std::string DecodeValue(const char* value, size_t length);

private:
    std::unordered_map<uint32_t, std::string> m_cache;
};

}  // namespace html
