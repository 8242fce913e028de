#include "base/Memory.h"

// Large pages need a privilege that a desktop program does not have.
void AdviseLargeBuffer(const void*, size_t) {}
