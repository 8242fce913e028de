// A page given to a PageParser in pieces of one size, as a file is read a
// piece at a time, for comparing with the page parsed whole.
#pragma once

#include <algorithm>
#include <cstring>

#include "html/HtmlDocument.h"

inline html::Document ParseInPieces(const char* page, size_t size, size_t piece,
                                    html::PageEnd end = html::PageEnd::Whole,
                                    const html::Limits& limits = html::Limits()) {
    html::PageParser parser(size, limits);
    size_t done = 0;
    while (!parser.Ended() && done < size) {
        size_t room = 0;
        char* space = parser.Space(&room);
        const size_t length = std::min({room, piece, size - done});
        std::memcpy(space, page + done, length);
        done += length;
        parser.Take(length, done < size ? html::PageEnd::More : end);
    }
    return parser.Finish();
}
