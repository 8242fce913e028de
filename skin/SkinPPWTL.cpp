// The program's own skin library. It keeps the two entries of the library
// the program was built against, and applies no skin yet: windows keep the
// system's look. Loading, the two calls and unloading are all it has to
// get right for now.
#define SKINPPWTL_BUILD
#include "skin/SkinPPWTL.h"

namespace {

bool g_active = false;

}  // namespace

extern "C" BOOL WINAPI SkinLoad(const char*, int) {
    g_active = true;
    return FALSE;  // no skin drawn
}

extern "C" BOOL WINAPI SkinExit() {
    const BOOL wasActive = g_active ? TRUE : FALSE;
    g_active = false;
    return wasActive;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
