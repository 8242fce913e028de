#include "news/PageText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Memory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const size_t kPiece = static_cast<size_t>(CPageTextBuilder::kPieceLength);

#if defined(__SSE2__)
int LowestBit(unsigned int mask) { return __builtin_ctz(mask); }
int HighestBit(unsigned int mask) { return 31 - __builtin_clz(mask); }
#endif

// Copies src to out, leaving carriage returns out, up to the first zero
// byte or the end. Returns the bytes read; *written tells the bytes copied.
// out must have room for length bytes: stores of 16 bytes may reach past
// what is finally written, never past that room.
size_t CopyDroppingCr(const char* src, size_t length, char* out, size_t* written) {
    size_t i = 0;
    size_t o = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    // Each block is stored whole; each carriage return in it is then
    // covered by storing the 16 bytes after it one place further down. The
    // loads reach up to 16 bytes past the block, hence the margin of 32.
    while (i + 32 <= length) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero))) break;  // the bytes below stop at it
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), block);
        unsigned int returns = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
        size_t dropped = 0;
        while (returns) {
            const size_t at = static_cast<size_t>(LowestBit(returns));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o + at - dropped),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + at + 1)));
            ++dropped;
            returns &= returns - 1;
        }
        i += 16;
        o += 16 - dropped;
    }
#endif
    for (; i < length; ++i) {
        const char byte = src[i];
        if (byte == '\0') break;
        if (byte != '\r') out[o++] = byte;
    }
    *written = o;
    return i;
}

// Index of the first carriage return or line feed in data, or length.
size_t FindCrOrLf(const char* data, size_t length) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= length; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned int hits = static_cast<unsigned int>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
        if (hits) return i + static_cast<size_t>(LowestBit(hits));
    }
#endif
    for (; i < length; ++i)
        if (data[i] == '\r' || data[i] == '\n') return i;
    return length;
}

// Index of the last line feed in data, or length when there is none.
size_t FindLastLf(const char* data, size_t length) {
    size_t end = length;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end >= 16; end -= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end - 16));
        const unsigned int hits = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)));
        if (hits) return end - 16 + static_cast<size_t>(HighestBit(hits));
    }
#endif
    for (; end > 0; --end)
        if (data[end - 1] == '\n') return end - 1;
    return length;
}

}  // namespace

void CPageTextBuilder::Expect(unsigned long long length) {
    // The announced length comes from the server: trust it only so far.
    const unsigned long long kMostReserved = 64ull << 20;
    m_text.Reserve(static_cast<int>(length < kMostReserved ? length : kMostReserved));
    AdviseLargeBuffer(m_text.c_str(), m_text.str().capacity());
}

size_t CPageTextBuilder::PieceLengthAt(const char* text, size_t textLength) const {
    const size_t since = textLength - m_markLength;
    const size_t lf = FindLastLf(text + m_markLength, since);
    if (lf == since) return (m_markPiece + since) % kPiece;
    return (since - lf - 1) % kPiece;
}

size_t CPageTextBuilder::SkipCutPiece(const char* data, size_t length) {
    size_t i = 0;
    while (i < length) {
        // Carriage returns do not count toward the piece, so look at most
        // as far as the piece's remaining length and go on past each one.
        const size_t window = std::min(kPiece - m_cutPiece, length - i);
        const size_t hit = FindCrOrLf(data + i, window);
        m_cutPiece += hit;
        i += hit;
        if (hit < window && data[i] == '\r') {
            ++i;
            continue;
        }
        if (hit < window) ++i;  // the line feed ends the piece
        if (hit < window || m_cutPiece == kPiece) {
            m_skipping = false;
            return i;
        }
    }
    return i;
}

void CPageTextBuilder::Append(const char* data, size_t length) {
    // In slices, so that the room made for a slice is still in the cache
    // when the slice is copied into it.
    const size_t kSlice = 32 * 1024;
    for (size_t at = 0; at < length; at += kSlice) AppendSlice(data + at, std::min(kSlice, length - at));
}

void CPageTextBuilder::AppendSlice(const char* data, size_t length) {
    // Runs between zero bytes are copied whole, carriage returns dropped on
    // the way; the text never grows by more than what was read, so it is
    // made that much longer and cut back to what was written.
    std::string& text = m_text.str();
    size_t out = text.size();
    if (m_markLength > out) {  // the text was taken: start afresh
        m_markLength = out;
        m_markPiece = 0;
    }
    // A slice of plain lines is appended as it is, without making room first.
    if (!m_skipping && !std::memchr(data, '\r', length) && !std::memchr(data, '\0', length)) {
        text.append(data, length);
        return;
    }
    text.resize(out + length);
    char* base = &text[0];
    size_t i = 0;
    while (i < length) {
        if (m_skipping) {
            i += SkipCutPiece(data + i, length - i);
            if (!m_skipping) {
                m_markLength = out;
                m_markPiece = 0;
            }
            continue;
        }
        size_t written = 0;
        i += CopyDroppingCr(data + i, length - i, base + out, &written);
        out += written;
        if (i == length) break;
        ++i;
        // A zero byte: the rest of its piece is left out.
        const size_t piece = PieceLengthAt(base, out) + 1;
        if (piece == kPiece) {
            m_markLength = out;
            m_markPiece = 0;
        } else {
            m_cutPiece = piece;
            m_skipping = true;
        }
    }
    text.resize(out);
}
