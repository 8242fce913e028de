// The Windows headers as the window layer uses them. The A/W macros whose
// names are also member names of our classes (and of the page engine's
// display seams) are removed; code calls the ANSI functions by full name.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#undef SetWindowText
#undef GetWindowText
#undef SendMessage
#undef PostMessage
