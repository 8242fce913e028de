// Whole files read back, and the plain files of a folder: what a store of
// small documents (the sources file, the download cache) needs.
#pragma once

#include <string>
#include <vector>

#include "base/String.h"

// What tells one state of a file from another.
struct FileStamp {
    bool exists = false;
    unsigned long long size = 0;
    long long modified = 0;  // in the platform's units: only compared
    friend bool operator==(const FileStamp& a, const FileStamp& b) {
        return a.exists == b.exists && a.size == b.size && a.modified == b.modified;
    }
    friend bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }
};

// The stamp of the plain file at path; exists is false for a folder or nothing.
FileStamp StampOfFile(const CString& path);

// Reads the file at path whole into *data. False, with *error set (when
// given), when it cannot be opened or read, or is longer than maxBytes.
bool ReadFileBytes(const CString& path, unsigned long long maxBytes, std::string* data, CString* error);

// Reads at most count bytes from the start of the file at path into *data.
bool ReadFilePrefix(const CString& path, size_t count, std::string* data);

// Names (without the folder) of the plain files directly in dir.
std::vector<CString> FilesInDirectory(const CString& dir);

// Removes the file at path; true when it is gone.
bool RemoveFile(const CString& path);
