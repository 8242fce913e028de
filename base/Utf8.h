// Checks on UTF-8 text.
#pragma once

#include <cstddef>

namespace utf8 {

// True when data is well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate, nothing past U+10FFFF, no sequence cut off.
bool IsValid(const char* data, size_t size);

}  // namespace utf8
