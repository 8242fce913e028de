#include "base/Memory.h"

#include <algorithm>

void PagesAhead::Keep(const void* data, size_t used, size_t capacity) {
    const size_t kLeast = 64 * 1024;
    const char* base = static_cast<const char*>(data);
    if (base != m_base || used < m_lastUsed) {  // a new buffer: what it holds is in
        m_base = base;
        m_ready = used;
        m_lastUsed = used;
    }
    const size_t grown = used - m_lastUsed;
    m_lastUsed = used;
    const size_t wanted = std::min(capacity, used + std::max(2 * grown, kLeast));
    if (!base || wanted <= m_ready) return;
    BringInPages(base + m_ready, wanted - m_ready);
    m_ready = wanted;
}
