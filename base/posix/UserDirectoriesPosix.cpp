#include <cstdlib>

#include "base/UserDirectories.h"

namespace {

// The XDG variable when it holds an absolute path (a relative one is to be
// ignored), else the fallback under the home folder.
CString XdgDirectory(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return CString(value) + "/vantrel";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return CString(home) + underHome + "/vantrel";
    return CString();
}

}  // namespace

CString UserCacheDirectory() { return XdgDirectory("XDG_CACHE_HOME", "/.cache"); }

CString UserConfigDirectory() { return XdgDirectory("XDG_CONFIG_HOME", "/.config"); }
