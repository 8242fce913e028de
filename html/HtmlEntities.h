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

// The text of referenced characters, each converted once: GBK where GBK
// has the character, else its UTF-8 (wide text, drawn with the wide-character
// functions), so that a page reads as in a browser.
class EntityText {
public:
    // The text of codePoint: a no-break space is a blank that never
    // collapses; isSpace is set for a collapsible blank, wide for UTF-8.
    const std::string& Of(uint32_t codePoint, bool* isSpace, bool* wide);

    // An attribute value as written, its references decoded and NUL bytes
    // left out. A value is GBK: a character GBK lacks is "?" in it.
    std::string DecodeValue(const char* value, size_t length);

private:
    struct Text {
        std::string bytes;
        bool wide = false;
    };
    std::unordered_map<uint32_t, Text> m_cache;
};

}  // namespace html
