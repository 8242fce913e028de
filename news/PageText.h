// Turns a downloaded body into page text the way a line-wise text read does:
// each read yields at most 1023 bytes, up to and including a line feed,
// carriage returns left out (they do not count toward the 1023), and each
// piece is appended up to its first zero byte.
#pragma once

#include <cstddef>

#include "base/String.h"

class CPageTextBuilder {
public:
    static const int kPieceLength = 1023;

    void Append(const char* data, size_t length);
    // Room for a body of about length bytes (the page text is never longer).
    void Expect(unsigned long long length);
    const CString& Text() const { return m_text; }
    CString& Text() { return m_text; }

private:
    void AppendSlow(const char* data, size_t length);

    CString m_text;
    int m_pieceLength = 0;     // bytes of the current piece so far
    bool m_skipping = false;   // a zero byte ended the current piece's text
};
