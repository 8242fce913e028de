// Writes a page file as it is being cut, with memory bounded whatever the
// page's size: the bytes collect in a buffer of kChunk bytes that goes to the
// file each time it is full. No copy of the whole page is ever made, and no
// large block of fresh memory is needed. The file replaces the old one only
// when committed (see CReplacementFile).
#pragma once

#include <cstddef>
#include <string>

#include "base/File.h"

class CPageFileWriter {
public:
    static const size_t kChunk = 1 << 20;

    // sizeHint: the expected length at most, to reserve the room up front;
    // 0 if unknown.
    explicit CPageFileWriter(const CString& path, size_t sizeHint = 0);
    // Without Commit the old file stays as it was.
    ~CPageFileWriter() = default;
    CPageFileWriter(const CPageFileWriter&) = delete;
    CPageFileWriter& operator=(const CPageFileWriter&) = delete;

    void Append(const char* data, size_t length);
    void Append(const CString& text) { Append(text.c_str(), static_cast<size_t>(text.GetLength())); }

    // Writes what is left and puts the file in place. False, with *error set,
    // when any part could not be written; the old file then stays.
    bool Commit(CString* error);

private:
    // Sends the buffer to the file, opening it the first time. After a
    // failure nothing more is written and the failure waits for Commit.
    void Flush();

    CString m_path;
    size_t m_sizeHint;
    CReplacementFile m_file;
    bool m_opened = false;
    bool m_failed = false;
    CString m_error;
    std::string m_buffer;
};
