// The skin library's two entries. The library exports them by ordinal only
// (3: load a skin, 2: end skinning); the executable imports them through an
// import library made from SkinPPWTL.def, so no name is ever looked up.
#pragma once

#include <windows.h>

#ifdef SKINPPWTL_BUILD
#define SKINPPWTL_API
#else
#define SKINPPWTL_API __declspec(dllimport)
#endif

extern "C" {

// Ordinal 3: draws every window that the process creates from now on in the
// skin of skinFile. flags is reserved (0). Nonzero when a skin is applied.
SKINPPWTL_API BOOL WINAPI SkinLoad(const char* skinFile, int flags);

// Ordinal 2: stops skinning; the library does nothing more afterwards.
SKINPPWTL_API BOOL WINAPI SkinExit();

}
