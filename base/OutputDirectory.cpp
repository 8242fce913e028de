#include "base/OutputDirectory.h"

CString ChooseOutputDirectory(const CString& systemDir, const std::function<CString()>& userDir,
                              const std::function<bool(const CString&)>& canWrite, char separator) {
    if (canWrite(systemDir)) return systemDir;
    CString user = userDir();
    if (user.IsEmpty()) return systemDir;
    user += separator;
    return user;
}
