#include "feed/XmlPages.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "base/Memory.h"

namespace feed {

namespace {

const size_t kFirstBlock = 128 * 1024;
const size_t kLargestBlock = 16 << 20;
// From this size on a block is worth huge pages.
const size_t kHugeBlock = 4 << 20;
const size_t kAlign = alignof(std::max_align_t);

thread_local XmlPages* t_pages = nullptr;

// pugixml's allocation functions: from this thread's pages while a
// document is read, else the heap's.
void* Allocate(size_t size) { return t_pages ? t_pages->Allocate(size) : std::malloc(size); }

void Deallocate(void* data) {
    // A block's pieces go with the block.
    if (t_pages && t_pages->Owns(data)) return;
    std::free(data);
}

}  // namespace

XmlPages::XmlPages(size_t documentSize) : m_nextSize(kFirstBlock), m_outer(t_pages) {
    // Once, before the first document of any thread is parsed; every parse
    // in the program comes here first.
    static const bool installed = (pugi::set_memory_management_functions(feed::Allocate, feed::Deallocate), true);
    (void)installed;
    t_pages = this;
    // A feed's nodes take up to about a quarter of its length: a large one's first
    // block is made that large and brought in before the parse, which may
    // then run while others wait on the document (its cache writer).
    const size_t expected = documentSize / 4;
    if (expected >= kHugeBlock) {
        m_nextSize = std::min(expected, kLargestBlock);
        if (AddBlock(0)) BringInPages(m_blocks.back().data, m_blocks.back().size);
    }
}

XmlPages::~XmlPages() {
    t_pages = m_outer;
    for (const Block& block : m_blocks) std::free(block.data);
}

bool XmlPages::AddBlock(size_t size) {
    const size_t blockSize = std::max(m_nextSize, size);
    m_nextSize = std::min(m_nextSize * 2, kLargestBlock);
    try {
        m_blocks.reserve(m_blocks.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    char* data = static_cast<char*>(std::malloc(blockSize));
    if (!data) return false;
    if (blockSize >= kHugeBlock) AdviseLargeBuffer(data, blockSize);
    m_blocks.push_back(Block{data, blockSize, 0});
    return true;
}

void* XmlPages::Allocate(size_t size) {
    size = (size + kAlign - 1) / kAlign * kAlign;
    if ((m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < size) && !AddBlock(size)) return nullptr;
    Block& block = m_blocks.back();
    void* piece = block.data + block.used;
    block.used += size;
    return piece;
}

bool XmlPages::Owns(const void* data) const {
    const char* at = static_cast<const char*>(data);
    for (const Block& block : m_blocks)
        if (at >= block.data && at < block.data + block.size) return true;
    return false;
}

}  // namespace feed
