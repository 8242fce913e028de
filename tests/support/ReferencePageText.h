// The plain model of the page-text builder: the body read byte by byte as a
// line-wise text read takes it (pieces of at most 1023 bytes up to and
// including a line feed, carriage returns left out and not counted, each
// piece kept up to its first zero byte). Slow and obvious, for checking the
// builder against.
#pragma once

#include <string>

inline std::string ReferencePageText(const std::string& body) {
    const int kPieceLength = 1023;
    std::string text;
    int piece = 0;
    bool cut = false;
    for (char byte : body) {
        if (byte == '\r') continue;
        ++piece;
        if (byte == '\0') cut = true;
        if (!cut) text += byte;
        if (byte == '\n' || piece == kPieceLength) {
            piece = 0;
            cut = false;
        }
    }
    return text;
}
