// The plain model of Find: step through the text character by character
// (GBK lead bytes 0x81 to 0xFE take the next byte with them) and compare at
// each start. Slow and obvious, for checking the fast search against.
#pragma once

#include <string>

inline int ReferenceFind(const std::string& text, const std::string& marker, int from) {
    if (from < 0 || from > static_cast<int>(text.size())) return -1;
    if (marker.empty()) return from < static_cast<int>(text.size()) ? from : -1;
    for (size_t at = static_cast<size_t>(from); at < text.size();) {
        if (text.compare(at, marker.size(), marker) == 0) return static_cast<int>(at);
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        at += (byte >= 0x81 && byte <= 0xFE) ? 2 : 1;
    }
    return -1;
}
