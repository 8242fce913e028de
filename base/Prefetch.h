// Texts read in an order other than the one they lie in (the items of a
// large feed in date order) are asked for ahead of their use.
#pragma once

#include <string_view>

// A text's first and last bytes, which may lie on two cache lines; a hint.
inline void PrefetchText(std::string_view text) {
    if (text.empty()) return;
    __builtin_prefetch(text.data());
    __builtin_prefetch(text.data() + text.size() - 1);
}
