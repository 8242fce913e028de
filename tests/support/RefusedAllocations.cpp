#include "tests/support/RefusedAllocations.h"

#include <windows.h>

#include <atomic>
#include <new>

namespace {

std::atomic<size_t> g_refuseFrom{SIZE_MAX};

}  // namespace

void RefuseAllocationsFrom(size_t size) { g_refuseFrom = size; }

void* operator new(size_t size) {
    if (size >= g_refuseFrom.load()) throw std::bad_alloc();
    if (void* block = ::HeapAlloc(::GetProcessHeap(), 0, size ? size : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    if (block) ::HeapFree(::GetProcessHeap(), 0, block);
}

void operator delete(void* block, size_t) noexcept { operator delete(block); }
