// The program's skinning library: draws every window the process creates
// after the load entry in the skin of a skin file, until the exit entry.
#define SKINPPWTL_BUILD
#include "skin/SkinPPWTL.h"

#include "skin/Engine.h"

extern "C" BOOL WINAPI SkinLoad(const char* skinFile, int) {
    return skin::Engine::Instance().Load(skinFile) ? TRUE : FALSE;
}

extern "C" BOOL WINAPI SkinExit() { return skin::Engine::Instance().Exit() ? TRUE : FALSE; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            skin::Engine::Instance().SetModule(instance);
            break;
        // Every thread's windows are skinned: its hook comes and goes with it.
        case DLL_THREAD_ATTACH:
            skin::Engine::Instance().ThreadStarted();
            break;
        case DLL_THREAD_DETACH:
            skin::Engine::Instance().ThreadEnded();
            break;
        default:
            break;
    }
    return TRUE;
}
