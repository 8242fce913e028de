// One reader per feed format, all behind one interface; ReadFeed picks the
// reader by the document's root element and its namespace.
#pragma once

#include <pugixml.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Memory.h"
#include "feed/FeedItem.h"

namespace feed {

// A large feed's item elements, tens of thousands of them, in a list that
// brings in its memory ahead of the appends.
using ItemNodes = PrefaultedBuffer<std::vector<pugi::xml_node>>;

class FeedReader {
public:
    virtual ~FeedReader() = default;
    // Whether the document whose root element this is has the reader's format.
    virtual bool Reads(pugi::xml_node root) const = 0;
    virtual std::string Title(pugi::xml_node root) const = 0;
    // Appends the item elements, in document order.
    virtual void Items(pugi::xml_node root, ItemNodes* items) const = 0;
    // baseUrl: the feed's address, which relative links resolve against.
    // Without descriptions, an item with a title has none. The texts are
    // kept in store.
    virtual FeedItemTexts Item(pugi::xml_node item, const std::string& baseUrl, bool descriptions,
                               FeedTextStore* store) const = 0;
};

const FeedReader& RssReader();     // RSS 0.9x and 2.0
const FeedReader& RdfReader();     // RSS 1.0 and 0.90 (RDF)
const FeedReader& Atom10Reader();  // Atom 1.0
const FeedReader& Atom03Reader();  // Atom 0.3

// The first of the elements that reads as a date.
std::optional<long long> FirstDate(std::initializer_list<pugi::xml_node> elements);

}  // namespace feed
