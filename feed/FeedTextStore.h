// The texts of a feed's items, kept in a few large blocks: a feed of a
// hundred thousand items would otherwise take several allocations per item,
// each touching fresh memory and each freed again one by one. Blocks never
// move, so a view it gave stays valid as long as the store lives.
// The store may also keep the parsed document itself: most texts of a feed
// are then views of the document's bytes, not copies.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FeedTextStore {
public:
    FeedTextStore() = default;
    // A store of its own for another thread's part of the same document:
    // its texts may be views of the document that documentOf keeps, which
    // it keeps alive.
    explicit FeedTextStore(std::shared_ptr<FeedTextStore> documentOf);
    FeedTextStore(const FeedTextStore&) = delete;
    FeedTextStore& operator=(const FeedTextStore&) = delete;

    // A copy of text that lives as long as the store.
    std::string_view Add(std::string_view text);

    // Room for up to size bytes, then the view of the first used of them:
    // a text written straight into the store, when only its longest length
    // is known beforehand. Nothing else is added between the two calls.
    char* Reserve(size_t size);
    std::string_view Commit(size_t used);

    // Keeps document's bytes for as long as the store lives.
    void Keep(std::unique_ptr<std::string> document);
    // text itself when it lies in the kept document, else a copy.
    std::string_view Hold(std::string_view text);
    // The writable bytes of text when it lies in the kept document (which
    // its reader no longer needs as it was), else null. Threads that share
    // a document write only into texts of their own items.
    char* Writable(std::string_view text) {
        // Asked for nearly every text of a feed: two comparisons.
        return !text.empty() && text.data() >= m_begin && text.data() + text.size() <= m_end
                   ? const_cast<char*>(text.data())
                   : nullptr;
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_at = nullptr;
    size_t m_left = 0;
    size_t m_nextSize = 16 * 1024;
    std::unique_ptr<std::string> m_document;
    const std::shared_ptr<FeedTextStore> m_documentOf;
    // The bytes of the document its texts may be views of.
    char* m_begin = nullptr;
    char* m_end = nullptr;
};
