#include <cstdlib>

#include "base/File.h"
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

CString UserPageDirectory() {
    const CString dir = XdgDirectory("XDG_DATA_HOME", "/.local/share");
    return !dir.IsEmpty() && MakeDirectories(dir) ? dir : CString();
}
