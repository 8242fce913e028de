// Loaded into another process by gdi-count.exe: writes the number of GDI
// objects of that process to %TEMP%\gdi-count-PID.txt and unloads at once.
#include <windows.h>

#include <cstdio>

namespace {

// GetGuiResources counts them on Windows; Wine does not, and there the handle
// table is probed (Wine takes a GDI handle by its index alone).
DWORD GdiObjects() {
    if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return n;
    DWORD count = 0;
    for (UINT_PTR index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index))) ++count;
    return count;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::snprintf(path, sizeof path, "%sgdi-count-%lu.txt", folder, GetCurrentProcessId());
    if (FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "%lu\n", GdiObjects());
        std::fclose(out);
    }
    return FALSE;  // nothing stays behind
}
