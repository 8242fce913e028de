// A feed document's bytes read into its items, whatever its format.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "feed/FeedItem.h"

struct FeedReadOptions {
    std::string httpCharset;      // from Content-Type
    std::string charsetOverride;  // from the sources file, wins
    std::string baseUrl;          // the feed's address
    // Whether every item's description is read; without, only an untitled
    // item's, which a page shows in the title's place.
    bool descriptions = true;
    // Called, when given, once the bytes are checked and before anything
    // writes into them (the parse): whoever else still reads them (the
    // cache's writer) is done when it returns.
    std::function<void()> beforeWriting;
};

// RSS 0.9x/2.0, RSS 1.0 (RDF), Atom 1.0 and 0.3, told apart by the root
// element and its namespace. The bytes are decoded to UTF-8 first (see
// FeedCharset.h). A document cut short or broken keeps the items that ended
// before the fault (Partial); HTML or other XML is NotAFeed.
// The document's bytes are taken: the parse writes into them, and the
// items' texts are views of them where a text needs no change.
Feed ReadFeed(std::string&& bytes, const FeedReadOptions& options);
Feed ReadFeed(const char* data, size_t size, const FeedReadOptions& options);
