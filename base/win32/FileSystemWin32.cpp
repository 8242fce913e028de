#include <windows.h>

#include <string>

#include "base/FileSystem.h"
#include "base/win32/ScopedHandles.h"

namespace {

CString ErrorText(DWORD code) {
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length && text ? std::string(text, length) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
    return CString(result);
}

}  // namespace

FileStamp StampOfFile(const CString& path) {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return stamp;
    stamp.exists = true;
    stamp.size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modified = static_cast<long long>((static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                            info.ftLastWriteTime.dwLowDateTime);
    return stamp;
}

bool ReadFileBytes(const CString& path, unsigned long long maxBytes, std::string* data, CString* error) {
    data->clear();
    // Shared every way: a writer renaming its new copy over this one must not fail.
    const scoped::KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        if (error) *error = ErrorText(GetLastError());
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
            if (error) *error = ErrorText(GetLastError());
            data->clear();
            return false;
        }
        if (got == 0) return true;
        if (data->size() + got > maxBytes) {
            if (error) *error = ErrorText(ERROR_FILE_TOO_LARGE);
            data->clear();
            return false;
        }
        data->append(buffer, got);
    }
}

bool ReadFilePrefix(const CString& path, size_t count, std::string* data) {
    data->clear();
    const scoped::KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    data->resize(count);
    size_t got = 0;
    while (got < count) {
        const DWORD want = count - got > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count - got);
        DWORD n = 0;
        if (!ReadFile(file.Get(), &(*data)[got], want, &n, nullptr)) {
            data->clear();
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    data->resize(got);
    return true;
}

std::vector<CString> FilesInDirectory(const CString& dir) {
    std::vector<CString> names;
    WIN32_FIND_DATAA found;
    const scoped::FindHandle search(FindFirstFileA((dir + "\\*").c_str(), &found));
    if (!search) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(CString(found.cFileName));
    } while (FindNextFileA(search.Get(), &found));
    return names;
}

bool RemoveFile(const CString& path) {
    return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}
