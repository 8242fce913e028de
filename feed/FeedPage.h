// The page file of a view that a feed stands in for.
#pragma once

#include <cstddef>
#include <vector>

#include "base/String.h"
#include "feed/FeedItem.h"

struct FeedPageLayout {
    CString header;     // GBK markup, as the view's builder writes it
    CString notice;     // GBK text under the header (e.g. a staleness line); empty for none
    size_t itemLimit = 0;  // the most items shown; 0 for all
};

// The page's bytes (GBK): the mark of the web, the header, the notice, then
// each item's title as a link (as text without an http(s) link), its source
// and China time in small grey text where the feed gives them, then "<p>".
// Text is escaped; characters code page 936 lacks are character references.
CString FeedPageText(const FeedPageLayout& layout, const std::vector<FeedItem>& items);

// Writes those bytes to path through a replacement file: on failure the old
// file stays, false is returned and *error set.
bool WriteFeedPage(const CString& path, const FeedPageLayout& layout, const std::vector<FeedItem>& items, CString* error);
