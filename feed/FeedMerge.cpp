#include "feed/FeedMerge.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "base/Memory.h"
#include "base/Prefetch.h"

namespace {

struct Entry {
    long long date;  // the date the item sorts by
    size_t index;    // in the list of all items
};

// Which of the items, taken in the order given, come first with their link
// (items without one all do): an open-addressing table of the links seen,
// one allocation however many items there are.
std::vector<size_t> FirstPerLink(const std::vector<FeedItem>& items, const std::vector<Entry>& order) {
    // At most two thirds full, and small: on a large feed the table's
    // freshly touched memory is what it costs most.
    size_t slots = 16;
    while (slots < order.size() + order.size() / 2) slots *= 2;
    // Each slot: part of the link's hash and the index + 1 of its item (0:
    // free; no list of items comes near 2^32, each takes over 100 bytes).
    // The hash spares most comparisons of the links themselves.
    struct Slot {
        uint32_t hash;
        uint32_t item;
    };
    std::vector<Slot> table;
    table.reserve(slots);
    AdviseLargeBuffer(table.data(), slots * sizeof(Slot));
    table.assign(slots, Slot{0, 0});
    const std::hash<std::string_view> hash;
    std::vector<size_t> kept;
    kept.reserve(order.size());
    AdviseLargeBuffer(kept.data(), kept.capacity() * sizeof(size_t));
    // In date order the items and their links lie all over memory: they
    // are asked for ahead, an item before its link.
    const size_t kAhead = 16;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k + 2 * kAhead < order.size()) __builtin_prefetch(&items[order[k + 2 * kAhead].index]);
        if (k + kAhead < order.size()) PrefetchText(items[order[k + kAhead].index].link());
        const Entry& entry = order[k];
        const std::string_view link = items[entry.index].link();
        if (!link.empty()) {
            const size_t linkHash = hash(link);
            const auto tag = static_cast<uint32_t>(linkHash ^ (static_cast<uint64_t>(linkHash) >> 32));
            size_t slot = linkHash & (slots - 1);
            bool seen = false;
            for (; table[slot].item != 0; slot = (slot + 1) & (slots - 1))
                if (table[slot].hash == tag && items[table[slot].item - 1].link() == link) {
                    seen = true;
                    break;
                }
            if (seen) continue;
            table[slot] = Slot{tag, static_cast<uint32_t>(entry.index + 1)};
        }
        kept.push_back(entry.index);
    }
    return kept;
}

// Puts items[order[k]] at k for each k, moving each item once, then drops
// what order leaves out.
void Arrange(std::vector<FeedItem>& items, const std::vector<size_t>& order) {
    std::vector<size_t> source(order);
    std::vector<bool> placed(items.size(), false);
    for (size_t k = 0; k < order.size(); ++k) placed[order[k]] = true;
    // The items left out fill the places after the kept ones, so that the
    // moves are a permutation.
    for (size_t k = 0; k < items.size(); ++k)
        if (!placed[k]) source.push_back(k);
    std::vector<bool> done(items.size(), false);
    for (size_t start = 0; start < items.size(); ++start) {
        if (done[start] || source[start] == start) continue;
        FeedItem held = std::move(items[start]);
        size_t at = start;
        while (source[at] != start) {
            items[at] = std::move(items[source[at]]);
            done[at] = true;
            at = source[at];
        }
        items[at] = std::move(held);
        done[at] = true;
    }
    items.resize(order.size());
}

}  // namespace

std::vector<FeedItem> MergeFeeds(std::vector<std::vector<FeedItem>> feeds) {
    size_t total = 0;
    for (const auto& feed : feeds) total += feed.size();
    // One list of every item, feed after feed; a single feed's own list is it.
    std::vector<FeedItem> all;
    std::vector<Entry> entries;
    entries.reserve(total);
    AdviseLargeBuffer(entries.data(), entries.capacity() * sizeof(Entry));
    const long long undated = std::numeric_limits<long long>::min();
    for (auto& feed : feeds) {
        std::optional<long long> before;
        std::optional<long long> firstDate;
        const size_t first = entries.size();
        for (size_t k = 0; k < feed.size(); ++k) {
            const FeedItem& item = feed[k];
            if (item.published()) {
                before = item.published();
                if (!firstDate) firstDate = item.published();
            }
            entries.push_back({before ? *before : undated, first + k});
        }
        // Leading undated items take the first date that follows them.
        if (firstDate)
            for (size_t k = first; k < entries.size() && entries[k].date == undated; ++k) entries[k].date = *firstDate;
        if (all.empty()) {
            all = std::move(feed);
            all.reserve(total);
        } else {
            std::move(feed.begin(), feed.end(), std::back_inserter(all));
        }
        std::vector<FeedItem>().swap(feed);
    }
    const auto newer = [](const Entry& a, const Entry& b) { return a.date > b.date; };
    // Most feeds come newest first: their order is the sorted one already.
    if (!std::is_sorted(entries.begin(), entries.end(), newer)) std::stable_sort(entries.begin(), entries.end(), newer);
    const std::vector<size_t> kept = FirstPerLink(all, entries);
    std::vector<Entry>().swap(entries);
    Arrange(all, kept);
    return all;
}
