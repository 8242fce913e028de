// The DPI a skinned window is drawn at, for the sizes the skin chooses
// itself (margins, lines, glyphs, the caption's icon and font). The
// per-monitor functions exist from Windows 10 1607 on and are looked up at
// run time; before, every window is at the system's DPI.
#pragma once

#include <windows.h>

namespace skin {

constexpr int kDesignDpi = 96;

// The window's DPI; the system's where the system has no per-window DPI.
int DpiOf(HWND hwnd);
// The system's DPI (the one SystemParametersInfo and GetSystemMetrics use).
int SystemDpi();

// A length designed at 96 DPI, at dpi (to the nearest pixel).
inline int ForDpi(int pixels, int dpi) { return ::MulDiv(pixels, dpi, kDesignDpi); }

// GetSystemMetrics at dpi.
int MetricForDpi(int index, int dpi);

}  // namespace skin
