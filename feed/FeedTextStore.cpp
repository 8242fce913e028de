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

FeedTextStore::FeedTextStore(std::shared_ptr<FeedTextStore> documentOf)
    : m_documentOf(std::move(documentOf)), m_begin(m_documentOf->m_begin), m_end(m_documentOf->m_end) {}

void FeedTextStore::Keep(std::unique_ptr<std::string> document) {
    m_document = std::move(document);
    m_begin = m_document->data();
    m_end = m_begin + m_document->size();
}

std::string_view FeedTextStore::Hold(std::string_view text) { return Writable(text) ? text : Add(text); }
