#include "feed/FeedMerge.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

struct Entry {
    long long date;  // the date the item sorts by
    FeedItem* item;
};

}  // namespace

std::vector<FeedItem> MergeFeeds(std::vector<std::vector<FeedItem>> feeds) {
    std::vector<Entry> entries;
    size_t total = 0;
    for (const auto& feed : feeds) total += feed.size();
    entries.reserve(total);
    const long long undated = std::numeric_limits<long long>::min();
    for (auto& feed : feeds) {
        std::optional<long long> before;
        const size_t first = entries.size();
        for (FeedItem& item : feed) {
            if (item.published) before = item.published;
            entries.push_back({before ? *before : undated, &item});
        }
        // Leading undated items take the first date that follows them.
        const auto firstDated = std::find_if(feed.begin(), feed.end(), [](const FeedItem& item) { return item.published.has_value(); });
        if (firstDated != feed.end())
            for (size_t k = first; k < entries.size() && entries[k].date == undated; ++k) entries[k].date = *firstDated->published;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.date > b.date; });
    // Which items stay is settled first, while the links are still in
    // place; only then do the items move.
    std::vector<FeedItem*> kept;
    kept.reserve(entries.size());
    std::unordered_set<std::string_view> links;
    links.reserve(entries.size());
    for (const Entry& entry : entries) {
        if (!entry.item->link.empty() && !links.insert(entry.item->link).second) continue;
        kept.push_back(entry.item);
    }
    std::vector<FeedItem> merged;
    merged.reserve(kept.size());
    for (FeedItem* item : kept) merged.push_back(std::move(*item));
    return merged;
}
