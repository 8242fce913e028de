// Several feeds' items as one list.
#pragma once

#include <vector>

#include "feed/FeedItem.h"

// The items of all feeds, newest first, one item per link: of items with
// the same link the first in that order stays (the newest; on a tie the one
// of the earlier feed, then the earlier in its feed). Items without a link
// all stay. An item without a readable date sorts as if dated like the
// nearest dated item before it in its own feed (after it, as the feed has
// it), or, with none before, like the nearest after it; a feed without any
// date keeps its order, after every dated item. Equal dates keep the feeds'
// order, then each feed's own.
// The feeds are taken: their items move into the list (pass them with
// std::move when they are not needed afterwards).
std::vector<FeedItem> MergeFeeds(std::vector<std::vector<FeedItem>> feeds);
