#include "base/String.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/CodePage.h"
#include "base/LeadBytes.h"

namespace {

// Candidates are the positions whose first and last bytes both match the
// marker's: markup repeats '<' on every line, but far more seldom with the
// marker's last byte at the right distance behind it. Thirty-two positions
// are tested at a time, which keeps a pass over a page close to memory speed
// (the Windows C library has no memmem to lean on).
const char* SearchBytes(const char* hay, size_t hayLength, const char* needle, size_t needleLength) {
    if (needleLength == 0) return hay;
    if (hayLength < needleLength) return nullptr;
    if (needleLength == 1) return static_cast<const char*>(std::memchr(hay, needle[0], hayLength));
    const size_t last = needleLength - 1;
    const size_t starts = hayLength - last;  // positions where the marker fits
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i final = _mm_set1_epi8(needle[last]);
    const auto matches = [&](const char* p) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + last));
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(head, first), _mm_cmpeq_epi8(tail, final))));
    };
    for (; at + 32 <= starts; at += 32) {
        std::uint32_t mask = matches(hay + at) | (matches(hay + at + 16) << 16);
        for (; mask != 0; mask &= mask - 1) {
            const size_t candidate = at + static_cast<size_t>(__builtin_ctz(mask));
            if (std::memcmp(hay + candidate + 1, needle + 1, last - 1) == 0) return hay + candidate;
        }
    }
#endif
    for (; at < starts; ++at)
        if (hay[at] == needle[0] && std::memcmp(hay + at + 1, needle + 1, last) == 0) return hay + at;
    return nullptr;
}

}  // namespace

int CString::FindBytes(const char* marker, int markerLength, int from) const {
    const int length = GetLength();
    if (from < 0 || from > length) return -1;
    if (markerLength <= 0) return from < length ? from : -1;
    const char* text = m_data.data();
    const LeadByteTable& lead = AnsiLeadBytes();

    // Candidates come from a plain byte search; each is then checked for a
    // character boundary by counting the lead-byte run before it. The run
    // never reaches back past the last position known to be a boundary, so
    // the whole search stays linear even in long runs of Chinese text.
    int boundary = from;
    int at = from;
    while (at <= length - markerLength) {
        const char* hit = SearchBytes(text + at, static_cast<size_t>(length - at), marker,
                                      static_cast<size_t>(markerLength));
        if (!hit) return -1;
        const int candidate = static_cast<int>(hit - text);
        int run = 0;
        for (int i = candidate - 1; i >= boundary && lead[static_cast<unsigned char>(text[i])]; --i) ++run;
        if (run % 2 == 0) return candidate;
        // The candidate is the second byte of a character: the next byte
        // begins one.
        boundary = candidate + 1;
        at = candidate + 1;
    }
    return -1;
}

int CString::Find(const char* marker, int from) const {
    return FindBytes(marker, marker ? static_cast<int>(std::strlen(marker)) : 0, from);
}

int CString::ReverseFind(char ch) const {
    const LeadByteTable& lead = AnsiLeadBytes();
    int found = -1;
    const int length = GetLength();
    for (int i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(m_data[static_cast<size_t>(i)]);
        if (byte == static_cast<unsigned char>(ch)) found = i;
        if (lead[byte] && i + 1 < length) ++i;
    }
    return found;
}

void CString::AppendMid(const CString& source, int start, int count) {
    const int length = source.GetLength();
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    if (start >= length) return;
    if (count > length - start) count = length - start;
    m_data.append(source.m_data, static_cast<size_t>(start), static_cast<size_t>(count));
}

CString CString::Mid(int start, int count) const {
    const int length = GetLength();
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    if (start >= length) return CString();
    if (count > length - start) count = length - start;
    return CString(m_data.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}
