// Files of the page engine.
#pragma once

#include <cstdio>

#include "base/String.h"

// Replaces the file at path with exactly the bytes of data. The bytes go to
// a temporary file beside it first, so a failed write never leaves a
// half-written page behind. On failure returns false and sets *error to a
// short description.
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
    bool IsOpen() const { return m_file != nullptr; }
    // False at the end of the file.
    bool ReadString(CString& line);
    void Close();

private:
    std::FILE* m_file = nullptr;
};

// Directory of the running executable, without a trailing separator.
CString ExecutableDirectory();
// The executable's file name without directory and extension.
CString ExecutableBaseName();

// The program's output directory: the Windows directory followed by
// "\\system32\\" on Windows, "out/" under the working directory natively.
CString DefaultOutputDirectory();
// The separator that ends a directory name: '\\' on Windows, '/' natively.
char PathSeparator();
// Creates dir and its missing parents; true when it exists afterwards.
bool MakeDirectories(const CString& dir);
