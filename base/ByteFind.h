// The first occurrence of a byte, as memchr finds it (and with its
// arguments), 16 bytes at a time where the processor has SSE2. The Windows
// C runtime's memchr (Wine's among them) looks at one byte at a time, and
// the view's tokenizer asks for a '<', '>' or quote over every byte of a
// page.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline const char* FindByte(const char* data, char byte, size_t length) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; i + 16 <= length; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned int hits = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
        if (hits) return data + i + static_cast<size_t>(__builtin_ctz(hits));
    }
#endif
    for (; i < length; ++i)
        if (data[i] == byte) return data + i;
    return nullptr;
}
