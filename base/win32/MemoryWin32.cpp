#include <windows.h>

#include "base/Memory.h"

// Locking a range brings all of its pages in at once; it is unlocked at
// once. Where the lock is refused (a working-set quota), the pages come as
// they are touched, as without it.
void BringInPages(const void* data, size_t length) {
    if (!data || length == 0) return;
    void* start = const_cast<void*>(data);
    if (::VirtualLock(start, length)) ::VirtualUnlock(start, length);
}

// Huge pages need a privilege that a desktop program does not have.
void AdviseLargeBuffer(const void* data, size_t length) { BringInPages(data, length); }
