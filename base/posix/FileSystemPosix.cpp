#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/FileSystem.h"

FileStamp StampOfFile(const CString& path) {
    FileStamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.exists = true;
    stamp.size = static_cast<unsigned long long>(info.st_size);
    stamp.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

bool ReadFileBytes(const CString& path, unsigned long long maxBytes, std::string* data, CString* error) {
    data->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error) *error = std::strerror(errno);
            ok = false;
            break;
        }
        if (got == 0) break;
        if (data->size() + static_cast<size_t>(got) > maxBytes) {
            if (error) *error = std::strerror(EFBIG);
            ok = false;
            break;
        }
        data->append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    if (!ok) data->clear();
    return ok;
}

bool ReadFilePrefix(const CString& path, size_t count, std::string* data) {
    data->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    data->resize(count);
    size_t got = 0;
    bool ok = true;
    while (got < count) {
        const ssize_t n = ::read(fd, &(*data)[got], count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    data->resize(ok ? got : 0);
    return ok;
}

std::vector<CString> FilesInDirectory(const CString& dir) {
    std::vector<CString> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    const std::string prefix = dir.str() + "/";
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::stat((prefix + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(CString(name));
    }
    ::closedir(d);
    return names;
}

bool RemoveFile(const CString& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }
