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
    // The text so far; the non-const form is for taking the finished text.
    const CString& Text() const { return m_text; }
    CString& Text() { return m_text; }

private:
    void AppendSlice(const char* data, size_t length);
    // Length of the current piece when the text ends at textLength and no
    // zero byte has cut the piece.
    size_t PieceLengthAt(const char* text, size_t textLength) const;
    // Passes over the rest of a piece cut by a zero byte; returns where the
    // next piece (or the data) begins.
    size_t SkipCutPiece(const char* data, size_t length);

    CString m_text;
    // Piece borders matter only where a zero byte cuts a piece, so outside
    // a cut piece they are worked out from the text when needed: at text
    // length m_markLength the current piece was m_markPiece bytes long.
    size_t m_markLength = 0;
    size_t m_markPiece = 0;
    size_t m_cutPiece = 0;     // bytes of the cut piece so far
    bool m_skipping = false;   // a zero byte ended the current piece's text
};
