// The per-user folders the program keeps its own files in, without a
// trailing separator; empty when the system names none. They are not
// created here, but for the page folder.
#pragma once

#include "base/String.h"

// Downloaded copies that may be lost: %LOCALAPPDATA%\Vantrel\cache on
// Windows, $XDG_CACHE_HOME/vantrel (or ~/.cache/vantrel) natively.
CString UserCacheDirectory();

// Settings the user edits: %APPDATA%\Vantrel on Windows,
// $XDG_CONFIG_HOME/vantrel (or ~/.config/vantrel) natively.
CString UserConfigDirectory();

// The page files of a user who may not write the system's folder:
// %LOCALAPPDATA%\Vantrel on Windows (spelt so that the ANSI code page can
// name it), $XDG_DATA_HOME/vantrel (or ~/.local/share/vantrel) natively.
// Created when missing; empty when it cannot be.
CString UserPageDirectory();
