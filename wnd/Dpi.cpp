/*
 * Looks up the per-monitor DPI functions of user32 once and calls them when present. Otherwise it
 * falls back to the screen's LOGPIXELSY and the DPI-unaware calls, scaling system metrics from the
 * system's DPI to the one asked for. Each DPI returned passes through Sane.
 */
#include "wnd/Dpi.h"

#include "base/DpiScale.h"

namespace dpi {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// The user32 function named, or null where the system has none.
template <typename F>
F User32(const char* name) {
    const HMODULE user32 = ::GetModuleHandleA("user32.dll");
    // GetProcAddress gives null for a missing export, so every caller tests its pointer before
    // calling it.
    return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

// Looked up once: the lookups are cheap but painting asks often.
struct Functions {
    GetDpiForWindowFn forWindow = User32<GetDpiForWindowFn>("GetDpiForWindow");
    GetDpiForSystemFn forSystem = User32<GetDpiForSystemFn>("GetDpiForSystem");
    GetSystemMetricsForDpiFn metrics = User32<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    AdjustWindowRectExForDpiFn adjust = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
};

const Functions& Get() {
    // A function-local static is built on first use, once, even with several threads.
    static const Functions functions;
    return functions;
}

}  // namespace

int OfSystem() {
    if (Get().forSystem) return Sane(static_cast<int>(Get().forSystem()));
    const HDC screen = ::GetDC(nullptr);
    // Without a screen device context, kDesignDpi stands in.
    const int found = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen) ::ReleaseDC(nullptr, screen);
    return Sane(found);
}

int OfWindow(HWND hwnd) {
    if (hwnd && Get().forWindow) {
        const UINT found = Get().forWindow(hwnd);
        // GetDpiForWindow gives 0 for an invalid window, which then falls through to the system's
        // DPI.
        if (found) return Sane(static_cast<int>(found));
    }
    return OfSystem();
}

int SystemMetric(int index, int dpi) {
    if (Get().metrics) return Get().metrics(index, static_cast<UINT>(dpi));
    // The system's metric is at the system's DPI.
    return Scale(::GetSystemMetrics(index), dpi, OfSystem());
}

bool AdjustWindowRect(RECT* rect, DWORD style, bool menu, DWORD exStyle, int dpi) {
    // AdjustWindowRectEx ignores dpi: its frame sizes are those of the system's DPI.
    if (Get().adjust) return Get().adjust(rect, style, menu, exStyle, static_cast<UINT>(dpi)) != FALSE;
    return ::AdjustWindowRectEx(rect, style, menu, exStyle) != FALSE;
}

}  // namespace dpi
