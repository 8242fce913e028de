/*
 * Turns a caller's ANSI name into a bare UTF-16 file name. It looks in the skin library's folder
 * and then the executable's folder, and reads the whole file from the first place it exists. The
 * parser's size limit is applied before any bytes are read.
 */
#include "skin/SkinFileReader.h"

#include <vector>

#include "skin/KernelHandle.h"
#include "skin/SkinFile.h"

namespace skin {

namespace {

// The name in UTF-16 (from the ANSI code page), when it names a file and no folder.
std::optional<std::wstring> BareName(const char* name) {
    if (!name || !*name) return std::nullopt;
    // length counts the terminating null, so 1 means an empty name. MB_ERR_INVALID_CHARS makes
    // bytes invalid in the ANSI code page fail the conversion.
    const int length = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
    if (length <= 1 || length > MAX_PATH) return std::nullopt;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length - 1));
    // Slashes, backslashes, colons and the names . and .. could reach outside the chosen folder,
    // so they are refused.
    if (wide.find_first_of(L"\\/:") != std::wstring::npos || wide == L"." || wide == L"..") return std::nullopt;
    return wide;
}

std::wstring FolderOf(HMODULE module) {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        // When the path is cut short, n equals the buffer size, so the buffer doubles until it
        // reaches 32768 characters.
        const DWORD n = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::wstring();
        if (n < path.size()) {
            std::wstring full(path.data(), n);
            const size_t slash = full.find_last_of(L"\\/");
            // The trailing separator is kept so the name can be appended directly.
            return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
        }
        if (path.size() >= 32768) return std::wstring();
        path.resize(path.size() * 2);
    }
}

std::optional<std::string> ReadAll(const std::wstring& path) {
    const KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    LARGE_INTEGER size;
    // The size is checked before allocating. An empty file returns an empty string without a read.
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > static_cast<LONGLONG>(kMaxSkinFileBytes))
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && (!::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> ReadSkinFile(HMODULE library, const char* name) {
    const auto bare = BareName(name);
    if (!bare) return std::nullopt;
    // A null module stands for the executable, so the library's folder is tried first.
    for (HMODULE beside : {library, static_cast<HMODULE>(nullptr)}) {
        const std::wstring folder = FolderOf(beside);
        if (folder.empty()) continue;
        const std::wstring path = folder + *bare;
        if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        // A file that is there but cannot be read is not replaced by another.
        return ReadAll(path);
    }
    return std::nullopt;
}

}  // namespace skin
