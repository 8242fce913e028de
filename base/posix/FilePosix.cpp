#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/File.h"

namespace {

bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool CReplacementFile::Open(const CString& path, size_t sizeHint, CString* error) {
    Abandon();
    // Unique per writer: the start-up worker and a window command may write
    // the same page at the same time.
    static std::atomic<unsigned> serial{0};
    m_path = path;
    m_temp = path + CString(("." + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".tmp").c_str());
    const int fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    m_handle = fd;
#if defined(__linux__)
    // Blocks reserved up front: ext4 otherwise allocates them all at the
    // rename over the old page, which more than doubles the cost of writing a
    // large page. Only a hint; the writes report any real failure.
    if (sizeHint > 0) (void)::fallocate(fd, 0, 0, static_cast<off_t>(sizeHint));
#else
    (void)sizeHint;
#endif
    return true;
}

bool CReplacementFile::Write(const char* data, size_t length, CString* error) {
    if (m_handle < 0) {
        if (error) *error = std::strerror(EBADF);
        return false;
    }
    if (WriteAll(static_cast<int>(m_handle), data, length)) return true;
    if (error) *error = std::strerror(errno);
    return false;
}

bool CReplacementFile::Commit(CString* error) {
    if (m_handle < 0) {
        if (error) *error = std::strerror(EBADF);
        return false;
    }
    const int fd = static_cast<int>(m_handle);
    m_handle = -1;
    // Space reserved beyond what was written is given back.
    const off_t length = ::lseek(fd, 0, SEEK_CUR);
    bool ok = length >= 0 && ::ftruncate(fd, length) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(m_temp.c_str(), m_path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (ok) return true;
    if (error) *error = std::strerror(failure);
    ::unlink(m_temp.c_str());
    return false;
}

void CReplacementFile::Abandon() {
    if (m_handle < 0) return;
    ::close(static_cast<int>(m_handle));
    m_handle = -1;
    ::unlink(m_temp.c_str());
}

CString ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return CString();
    return CString(buffer, static_cast<int>(length));
}

CString ExecutableDirectory() {
    const CString path = ExecutablePath();
    const int slash = path.ReverseFind('/');
    return slash < 0 ? CString(".") : path.Left(slash);
}

CString DefaultOutputDirectory() { return "out/"; }

bool CanWriteFilesIn(const CString& dir) {
    const std::string path = dir.str() + "vantrel-probe-" + std::to_string(::getpid()) + ".tmp";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string bytes(4096, ' ');
    const bool whole = WriteAll(fd, bytes.data(), bytes.size());
    const bool closed = ::close(fd) == 0;
    const bool removed = ::unlink(path.c_str()) == 0;
    return whole && closed && removed;
}

char PathSeparator() { return '/'; }

bool MakeDirectories(const CString& dir) {
    std::string path = dir.str();
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
