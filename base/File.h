// Files of the page engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/String.h"

// A file that replaces the one at path: written to a temporary file beside
// it, and renamed over it by Commit only once every byte got there, so a
// failed write never leaves a half-written page behind. A file that is not
// committed is removed again, and the old one stays as it was. Errors are
// short descriptions for the user.
class CReplacementFile {
public:
    CReplacementFile() = default;
    ~CReplacementFile() { Abandon(); }
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    // sizeHint: the expected length, to reserve the room up front; 0 if unknown.
    bool Open(const CString& path, size_t sizeHint, CString* error);
    bool Write(const char* data, size_t length, CString* error);
    bool Commit(CString* error);
    void Abandon();

private:
    CString m_path;
    CString m_temp;
    std::intptr_t m_handle = -1;  // a descriptor, or a HANDLE on Windows
};

// Replaces the file at path with exactly the bytes of data, through a
// CReplacementFile. On failure returns false and sets *error.
bool WriteWholeFile(const CString& path, const CString& data, CString* error);

// Line-wise text reader: a line is delivered whole, without its line end
// (LF or CR LF).
class CStdioFile {
public:
    CStdioFile() = default;
    ~CStdioFile() { Close(); }
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    bool Open(const CString& path);
    // False at the end of the file.
    bool ReadString(CString& line);
    void Close();

private:
    std::FILE* m_file = nullptr;
};

// Full path of the running executable.
CString ExecutablePath();
// Directory of the running executable, without a trailing separator.
CString ExecutableDirectory();
// The executable's file name without directory and extension.
CString ExecutableBaseName();

// The program's output directory, ending in a separator. On Windows the
// Windows directory followed by "\\system32\\" where the program can write
// there (an administrator, an old Windows), otherwise the user's page folder
// (UserPageDirectory); asked once, at start. "out/" under the working
// directory natively.
CString DefaultOutputDirectory();
// True when a file can be created in dir (ending in a separator), written
// whole and removed again.
bool CanWriteFilesIn(const CString& dir);
// The separator that ends a directory name: '\\' on Windows, '/' natively.
char PathSeparator();
// Creates dir and its missing parents; true when it exists afterwards.
bool MakeDirectories(const CString& dir);
