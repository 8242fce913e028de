// The DPI of a window and the sizes that follow from it. The per-monitor
// functions exist from Windows 10 1607 on: they are looked up at run time,
// so the program still starts on older systems, where the system's DPI
// (that of the screen) stands in.
#pragma once

#include "wnd/Win32.h"

namespace dpi {

// The DPI the window is drawn at: its monitor's for a per-monitor aware
// window, else the system's. Never 0.
int OfWindow(HWND hwnd);

// The system's DPI (that of the primary screen at logon).
int OfSystem();

// GetSystemMetrics for a window at dpi.
int SystemMetric(int index, int dpi);

// The window rectangle around a client rectangle at dpi.
bool AdjustWindowRect(RECT* rect, DWORD style, bool menu, DWORD exStyle, int dpi);

}  // namespace dpi

// Not in every SDK the program is built with.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif
