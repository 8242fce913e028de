// Feed text as plain UTF-8: character references decoded once, markup
// removed where the text carries it, blanks collapsed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "feed/FeedTextStore.h"

namespace feed {

// Appends raw with each character reference decoded, once, as HTML does:
// numeric ones (with or without ';'), the HTML 4 names with ';' (a few old
// ones also without). A reference that is none (a bare '&', an undeclared
// name) stays as written.
void AppendDecoded(std::string_view raw, std::string* out);
std::string Decoded(std::string_view raw);

// text without its markup: tags, comments and the whole of script, style,
// iframe and similar elements go; a block element leaves a blank. A '<'
// that starts no tag stays; a tag cut off by the end goes with the rest.
std::string WithoutMarkup(std::string_view text);

// text with each run of blanks (no-break and ideographic spaces included)
// one space, none at the ends, and control characters left out.
std::string Collapsed(std::string_view text);

// What a feed's text element shows: raw (its text and CDATA as written)
// decoded once, its markup removed when it carries markup, collapsed.
std::string PlainText(std::string_view raw, bool markup);
// The same, written into store; where raw lies in the document the store
// keeps and only its blanks change, in raw's own bytes.
std::string_view PlainText(std::string_view raw, bool markup, FeedTextStore* store);

void AppendUtf8(uint32_t codePoint, std::string* out);

}  // namespace feed
