// The Windows headers as the window layer uses them; code calls the ANSI
// functions by full name.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
