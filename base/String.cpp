#include "base/String.h"

#include <cstring>

#include "base/CodePage.h"
#include "base/LeadBytes.h"

namespace {

// memchr and memcmp over a short stretch: cheapest for markers that lie
// close by, which is how builders walk a page.
const char* SearchNear(const char* hay, size_t hayLength, const char* needle, size_t needleLength) {
    if (needleLength == 0) return hay;
    if (hayLength < needleLength) return nullptr;
    const char first = needle[0];
    const char* end = hay + (hayLength - needleLength) + 1;
    const char* at = hay;
    while (at < end) {
        at = static_cast<const char*>(std::memchr(at, first, static_cast<size_t>(end - at)));
        if (!at) return nullptr;
        if (std::memcmp(at + 1, needle + 1, needleLength - 1) == 0) return at;
        ++at;
    }
    return nullptr;
}

const char* SearchBytes(const char* hay, size_t hayLength, const char* needle, size_t needleLength) {
#if defined(__GLIBC__)
    // Near matches first; glibc's memmem for the long stretches beyond,
    // where a frequent first byte would make memchr stop too often.
    const size_t kNear = 512;
    if (hayLength <= kNear || needleLength == 0) return SearchNear(hay, hayLength, needle, needleLength);
    if (needleLength >= kNear) return static_cast<const char*>(memmem(hay, hayLength, needle, needleLength));
    if (const char* hit = SearchNear(hay, kNear, needle, needleLength)) return hit;
    const size_t skip = kNear - (needleLength - 1);
    return static_cast<const char*>(memmem(hay + skip, hayLength - skip, needle, needleLength));
#else
    // The Windows C library has no memmem.
    return SearchNear(hay, hayLength, needle, needleLength);
#endif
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
