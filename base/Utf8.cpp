#include "base/Utf8.h"

namespace utf8 {

bool IsValid(const char* data, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i++];
        if (lead < 0x80) continue;
        int follow = 0;
        // The range the first continuation byte must fall in rules out
        // overlong forms, surrogates and values past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (size - i < static_cast<size_t>(follow)) return false;
        if (bytes[i] < low || bytes[i] > high) return false;
        for (int k = 1; k < follow; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return false;
        i += static_cast<size_t>(follow);
    }
    return true;
}

}  // namespace utf8
