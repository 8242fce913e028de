// Where the window program finds its sources file.
#pragma once

#include "base/String.h"

// The user's own sources.ini in the configuration folder (%APPDATA%\Vantrel
// on Windows) when it exists, else the one beside the executable.
CString DefaultSourcesPath();
