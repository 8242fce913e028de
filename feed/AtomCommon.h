// What Atom 1.0 and 0.3 share: entries, links, and the source's title.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "feed/FeedReader.h"

namespace feed::atom {

// Appends the entry elements of the feed root in namespace ns.
void Entries(pugi::xml_node root, std::string_view ns, ItemNodes* entries);

// The entry's summary, or its content where it has none.
pugi::xml_node SummaryOrContent(pugi::xml_node entry, std::string_view ns);

// The entry's link: the first <link> with rel="alternate" or no rel whose
// href resolves to an http(s) address, against xml:base and baseUrl.
std::string AlternateLink(pugi::xml_node entry, std::string_view ns, const std::string& baseUrl);

}  // namespace feed::atom
