// What a feed holds, as the program uses it: UTF-8 plain text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "feed/FeedTextStore.h"

// Texts are well-formed UTF-8.
struct FeedItemTexts {
    std::string_view title;
    std::string_view link;  // http or https, absolute; empty when the feed gives none
    std::string_view description;
    std::string_view source;
    std::optional<long long> published;  // seconds since 1970 UTC
};

// An item's texts are views into a store that the item shares with the
// other items of its feed and keeps alive: items move and copy freely
// between lists, each holding on to the store of its texts.
class FeedItem {
public:
    FeedItem() = default;
    // texts are views into store.
    FeedItem(const FeedItemTexts& texts, std::shared_ptr<const FeedTextStore> store)
        : m_texts(texts), m_store(std::move(store)) {}
    // texts copied into a store of the item's own.
    explicit FeedItem(const FeedItemTexts& texts);

    std::string_view title() const { return m_texts.title; }
    std::string_view link() const { return m_texts.link; }
    std::string_view description() const { return m_texts.description; }
    std::string_view source() const { return m_texts.source; }
    const std::optional<long long>& published() const { return m_texts.published; }

private:
    FeedItemTexts m_texts;
    std::shared_ptr<const FeedTextStore> m_store;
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
