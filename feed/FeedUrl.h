// Addresses of feed links.
#pragma once

#include <string>
#include <string_view>

#include "feed/FeedTextStore.h"

namespace feed {

// reference resolved against base (both as a feed writes them, entities
// already decoded): the absolute http or https address, blanks trimmed and
// bytes that an address cannot hold percent-encoded; empty for any other
// scheme (javascript:, file:, mailto: ...), for an empty reference, and for
// a relative one without an http(s) base.
std::string ResolveLink(std::string_view base, std::string_view reference);
// The same, kept in store: reference itself where it is the address already
// and lies in the document the store keeps.
std::string_view ResolveLink(std::string_view base, std::string_view reference, FeedTextStore* store);

}  // namespace feed
