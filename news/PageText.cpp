#include "news/PageText.h"

#include <cstring>

#include "base/Memory.h"

namespace {

const char* LastLineFeed(const char* data, size_t length) {
    for (size_t i = length; i > 0; --i)
        if (data[i - 1] == '\n') return data + i - 1;
    return nullptr;
}

}  // namespace

void CPageTextBuilder::Expect(unsigned long long length) {
    // The announced length comes from the server: trust it only so far.
    const unsigned long long kMostReserved = 64ull << 20;
    m_text.Reserve(static_cast<int>(length < kMostReserved ? length : kMostReserved));
    AdviseLargeBuffer(m_text.c_str(), m_text.str().capacity());
}

void CPageTextBuilder::Append(const char* data, size_t length) {
    if (length == 0) return;
    // Most chunks hold neither carriage returns nor zero bytes: then piece
    // boundaries change nothing and the chunk is appended whole.
    if (!m_skipping && !std::memchr(data, '\r', length) && !std::memchr(data, '\0', length)) {
        m_text.Append(data, static_cast<int>(length));
        const char* lf = LastLineFeed(data, length);
        const size_t tail = lf ? length - static_cast<size_t>(lf - data) - 1 : length;
        const size_t start = lf ? 0 : static_cast<size_t>(m_pieceLength);
        m_pieceLength = static_cast<int>((start + tail) % kPieceLength);
        return;
    }
    AppendSlow(data, length);
}

void CPageTextBuilder::AppendSlow(const char* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const char byte = data[i];
        if (byte == '\r') continue;
        ++m_pieceLength;
        if (!m_skipping) {
            if (byte == '\0')
                m_skipping = true;
            else
                m_text += byte;
        }
        if (byte == '\n' || m_pieceLength == kPieceLength) {
            m_pieceLength = 0;
            m_skipping = false;
        }
    }
}
