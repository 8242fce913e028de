#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "base/Memory.h"

void BringInPages(const void* data, size_t length) {
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(data) + length + page - 1) & ~(page - 1);
    if (data && last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)length;
#endif
}

void AdviseLargeBuffer(const void* data, size_t length) {
#ifdef MADV_HUGEPAGE
    const uintptr_t huge = 2u << 20;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + length) & ~(huge - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)data;
    (void)length;
#endif
    // Not brought in ahead: a download's buffer then fills a huge page at a
    // time as the body arrives, while zeroing it all first would leave the
    // server waiting on a full socket (measured: a 20 MB fetch 1 ms slower).
}
