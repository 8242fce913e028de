/*
 * Works out the DPI that skinned drawing uses. The system DPI is read once from the screen DC. A
 * window's DPI and DPI-scaled metrics come from user32 functions looked up by name on first use.
 * Without those functions, both fall back to the system DPI, with metrics scaled by MulDiv.
 */
#include "skin/Dpi.h"

namespace skin {

namespace {

FARPROC User32(const char* name) {
    const HMODULE user32 = ::GetModuleHandleA("user32.dll");
    return user32 ? ::GetProcAddress(user32, name) : nullptr;
}

// Any value outside 48 to 960, such as 0 from a failed query, becomes 96.
int Sane(int dpi) { return dpi >= 48 && dpi <= 960 ? dpi : kDesignDpi; }

}  // namespace

int SystemDpi() {
    static const int dpi = [] {
        const HDC screen = ::GetDC(nullptr);
        const int found = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
        if (screen) ::ReleaseDC(nullptr, screen);
        return Sane(found);
    }();
    return dpi;
}

int DpiOf(HWND hwnd) {
    using Fn = UINT(WINAPI*)(HWND);
    static const Fn forWindow = reinterpret_cast<Fn>(reinterpret_cast<void*>(User32("GetDpiForWindow")));
    const UINT found = forWindow && hwnd ? forWindow(hwnd) : 0;
    return found ? Sane(static_cast<int>(found)) : SystemDpi();
}

int MetricForDpi(int index, int dpi) {
    using Fn = int(WINAPI*)(int, UINT);
    static const Fn forDpi = reinterpret_cast<Fn>(reinterpret_cast<void*>(User32("GetSystemMetricsForDpi")));
    if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
    return ::MulDiv(::GetSystemMetrics(index), dpi, SystemDpi());
}

}  // namespace skin
