// Asks the system to back a large buffer with huge pages where it can: a
// 20 MB page otherwise costs thousands of page faults as it fills.
#pragma once

#include <cstddef>

void AdviseLargeBuffer(const void* data, size_t length);
