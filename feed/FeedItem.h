// What a feed holds, as the program uses it: UTF-8 plain text.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct FeedItem {
    std::string title;
    std::string link;  // http or https, absolute; empty when the feed gives none
    std::string description;
    std::string source;
    std::optional<long long> published;  // seconds since 1970 UTC
};

enum class FeedStatus {
    Complete,
    Partial,     // items read before a fault
    Empty,       // a feed without items
    NotAFeed,    // HTML or other XML
    Unreadable,  // not XML at all / nothing recovered
};

struct Feed {
    std::string title;
    std::vector<FeedItem> items;
    FeedStatus status = FeedStatus::Unreadable;
};
