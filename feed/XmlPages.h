// pugixml's memory while one document is read on this thread: its node
// pages are cut from a few blocks that double as the document grows, not
// taken one small allocation at a time, and a large document's blocks take
// huge pages where the system has them. A 20 MB feed otherwise costs tens
// of thousands of freshly touched pages.
#pragma once

#include <cstddef>
#include <vector>

namespace feed {

class XmlPages {
public:
    // documentSize: the length of the document to come, whose nodes' room is
    // made ready at once (0: none).
    explicit XmlPages(size_t documentSize = 0);
    // The documents parsed in its lifetime must be gone by then.
    ~XmlPages();
    XmlPages(const XmlPages&) = delete;
    XmlPages& operator=(const XmlPages&) = delete;

    void* Allocate(size_t size);
    // Whether the memory at data is one of its blocks'.
    bool Owns(const void* data) const;

private:
    // A new block of at least size bytes; false when memory ran out.
    bool AddBlock(size_t size);

    struct Block {
        char* data;
        size_t size;
        size_t used;
    };
    std::vector<Block> m_blocks;
    size_t m_nextSize;
    XmlPages* m_outer;  // the one it stands in for on this thread
};

}  // namespace feed
