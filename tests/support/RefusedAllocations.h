// For Windows test programs that link RefusedAllocations.cpp, which replaces
// operator new: a check can make large allocations fail, on every thread, as
// a large page meets the exhausted memory of a 32-bit process.
#pragma once

#include <cstddef>
#include <cstdint>

// From now on every allocation of size bytes or more throws std::bad_alloc;
// SIZE_MAX lets every allocation through again.
void RefuseAllocationsFrom(size_t size);
