#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "base/Memory.h"

void AdviseLargeBuffer(const void* data, size_t length) {
#ifdef MADV_HUGEPAGE
    const uintptr_t huge = 2u << 20;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + length) & ~(huge - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // The parts outside whole huge pages would otherwise fault a 4 KiB page
    // at a time (hundreds of faults at the buffer's two ends): the system
    // fills the whole range in one call instead.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(data) + length + page - 1) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
#if !defined(MADV_HUGEPAGE) && !defined(MADV_POPULATE_WRITE)
    (void)data;
    (void)length;
#endif
}
