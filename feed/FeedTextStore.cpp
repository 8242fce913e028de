#include "feed/FeedTextStore.h"

#include <cstring>

#include "base/Memory.h"

namespace {

// Blocks double up to this size; a larger text gets a block of its own size.
constexpr size_t kLargestBlock = 4 * 1024 * 1024;

}  // namespace

char* FeedTextStore::Reserve(size_t size) {
    if (size <= m_left) return m_at;
    size_t blockSize = m_nextSize;
    if (m_nextSize < kLargestBlock) m_nextSize *= 2;
    if (blockSize < size) blockSize = size;
    // Not cleared: every byte handed out is written before it is read.
    m_blocks.emplace_back(new char[blockSize]);
    m_at = m_blocks.back().get();
    m_left = blockSize;
    AdviseLargeBuffer(m_at, blockSize);
    return m_at;
}

std::string_view FeedTextStore::Commit(size_t used) {
    const std::string_view text(m_at, used);
    m_at += used;
    m_left -= used;
    return text;
}

std::string_view FeedTextStore::Add(std::string_view text) {
    if (text.empty()) return std::string_view();
    std::memcpy(Reserve(text.size()), text.data(), text.size());
    return Commit(text.size());
}

std::string& FeedTextStore::Keep(std::unique_ptr<std::string> document) {
    m_document = std::move(document);
    return *m_document;
}

std::string* FeedTextStore::Document() const {
    return m_document ? m_document.get() : m_documentOf ? m_documentOf->Document() : nullptr;
}

std::string_view FeedTextStore::Hold(std::string_view text) { return Writable(text) ? text : Add(text); }

char* FeedTextStore::Writable(std::string_view text) {
    std::string* const document = Document();
    if (!document || text.empty()) return nullptr;
    char* const begin = document->data();
    const bool inside = text.data() >= begin && text.data() + text.size() <= begin + document->size();
    return inside ? begin + (text.data() - begin) : nullptr;
}
