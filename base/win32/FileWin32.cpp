#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "base/CodePage.h"
#include "base/File.h"
#include "base/OutputDirectory.h"
#include "base/UserDirectories.h"
#include "base/win32/ScopedHandles.h"
#include "base/win32/WideText.h"

namespace {

CString LastErrorText(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    CString result;
    if (length && text) {
        result = CString(text, static_cast<int>(length));
        while (result.GetLength() > 0 && (result[result.GetLength() - 1] == '\n' || result[result.GetLength() - 1] == '\r'))
            result = result.Left(result.GetLength() - 1);
    } else {
        result = CString(("error " + std::to_string(code)).c_str());
    }
    if (text) LocalFree(text);
    return result;
}

}  // namespace

bool CReplacementFile::Open(const CString& path, size_t, CString* error) {
    Abandon();
    // Unique per writer: the start-up worker and a window command may write
    // the same page at the same time.
    static std::atomic<unsigned> serial{0};
    m_path = path;
    m_temp = path + CString(("." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + ".tmp").c_str());
    HANDLE file = CreateFileA(m_temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = LastErrorText(GetLastError());
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool CReplacementFile::Write(const char* data, size_t length, CString* error) {
    if (m_handle == -1) {
        if (error) *error = LastErrorText(ERROR_INVALID_HANDLE);
        return false;
    }
    HANDLE file = reinterpret_cast<HANDLE>(m_handle);
    while (length > 0) {
        const DWORD chunk = length > 0x10000000 ? 0x10000000 : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written != chunk) {
            if (error) *error = LastErrorText(GetLastError());
            return false;
        }
        data += chunk;
        length -= chunk;
    }
    return true;
}

bool CReplacementFile::Commit(CString* error) {
    if (m_handle == -1) {
        if (error) *error = LastErrorText(ERROR_INVALID_HANDLE);
        return false;
    }
    HANDLE file = reinterpret_cast<HANDLE>(m_handle);
    m_handle = -1;
    const bool ok = CloseHandle(file) && MoveFileExA(m_temp.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (ok) return true;
    if (error) *error = LastErrorText(GetLastError());
    DeleteFileA(m_temp.c_str());
    return false;
}

void CReplacementFile::Abandon() {
    if (m_handle == -1) return;
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
    DeleteFileA(m_temp.c_str());
}

CString ExecutablePath() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return CString(buffer, static_cast<int>(length));
}

CString ExecutableDirectory() {
    // ReverseFind steps by characters: a GBK trail byte 0x5C is no separator.
    const CString path = ExecutablePath();
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? CString() : path.Left(slash);
}

CString DefaultOutputDirectory() {
    char buffer[MAX_PATH] = {};
    GetWindowsDirectoryA(buffer, MAX_PATH);
    return ChooseOutputDirectory(CString(buffer) + "\\system32\\", &UserPageDirectory, &CanWriteFilesIn, '\\');
}

bool CanWriteFilesIn(const CString& dir) {
    // A page's worth of bytes, as a page file is written; the name is the
    // process's own, so that two starts never meet.
    const std::wstring path = codepage::AnsiToWide(dir.c_str(), static_cast<size_t>(dir.GetLength())) +
                              L"vantrel-probe-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    const std::string bytes(4096, ' ');
    scoped::KernelHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file) return false;
    DWORD written = 0;
    const bool whole =
        WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    file.Reset();  // closed first: an open file would only be marked for deletion
    const bool removed = DeleteFileW(path.c_str()) != 0;
    return whole && removed;
}

char PathSeparator() { return '\\'; }

bool MakeDirectories(const CString& dir) {
    CString path = dir;
    for (int at = 0; at <= path.GetLength(); ++at) {
        // Separators are looked for by character, so a GBK trail byte 0x5C
        // is never taken for one.
        if (at < path.GetLength() && codepage::IsLeadByte(static_cast<unsigned char>(path[at]))) {
            ++at;
            continue;
        }
        if (at == path.GetLength() || path[at] == '\\' || path[at] == '/') {
            const CString part = path.Left(at);
            if (!part.IsEmpty() && part[part.GetLength() - 1] != ':') CreateDirectoryA(part.c_str(), nullptr);
        }
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
