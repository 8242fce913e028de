// A kernel object handle owned for a scope. Files and snapshots report
// failure with INVALID_HANDLE_VALUE, most other kernel objects with null;
// neither is closed.
#pragma once

#include <windows.h>

#include "skin/Owned.h"

namespace skin {

struct KernelHandleTraits {
    using Handle = HANDLE;
    static HANDLE Empty() { return nullptr; }
    static bool IsValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Release(HANDLE handle) { ::CloseHandle(handle); }
};
using KernelHandle = Owned<KernelHandleTraits>;

}  // namespace skin
