#include "news/SourcesLocation.h"

#include "base/File.h"
#include "base/FileSystem.h"
#include "base/UserDirectories.h"

namespace {

const char kSourcesFileName[] = "sources.ini";

CString InFolder(const CString& dir) {
    CString path = dir;
    path += PathSeparator();
    return path + kSourcesFileName;
}

}  // namespace

CString DefaultSourcesPath() {
    const CString config = UserConfigDirectory();
    if (!config.IsEmpty()) {
        const CString own = InFolder(config);
        if (StampOfFile(own).exists) return own;
    }
    return InFolder(ExecutableDirectory());
}
