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
    const uintptr_t from = reinterpret_cast<uintptr_t>(data);
    const uintptr_t huge = 2u << 20;
    const uintptr_t start = (from + huge - 1) & ~(huge - 1);
    const uintptr_t end = (from + length) & ~(huge - 1);
    if (end > start) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        // The two ends outside whole huge pages would fault 4 KiB at a time:
        // they are brought in now. The huge pages between fill as the body
        // arrives: zeroing them all first would keep the server waiting on
        // a full socket.
        BringInPages(data, start - from);
        BringInPages(reinterpret_cast<const void*>(end), from + length - end);
        return;
    }
#endif
    BringInPages(data, length);
}
