// The choice of the folder the page files go to. The system's folder is
// kept where the program may write it; a standard user's program, which may
// not, gets a folder of its own.
#pragma once

#include <functional>

#include "base/String.h"

// systemDir (ending in a separator) when canWrite says so; otherwise
// userDir() (which has none at its end) followed by separator, or systemDir again when the user has no
// folder (its writes then fail, and say so). userDir is only asked when it
// is needed, as it creates the folder.
CString ChooseOutputDirectory(const CString& systemDir, const std::function<CString()>& userDir,
                              const std::function<bool(const CString&)>& canWrite, char separator);
