#include "base/PageFileWriter.h"

CPageFileWriter::CPageFileWriter(const CString& path, size_t sizeHint) : m_path(path), m_sizeHint(sizeHint) {
    m_buffer.reserve(kChunk);
}

void CPageFileWriter::Append(const char* data, size_t length) {
    if (m_failed) return;
    while (length > 0) {
        const size_t room = kChunk - m_buffer.size();
        const size_t part = length < room ? length : room;
        m_buffer.append(data, part);
        data += part;
        length -= part;
        if (m_buffer.size() == kChunk) Flush();
    }
}

void CPageFileWriter::Flush() {
    if (!m_failed && !m_opened) {
        m_opened = true;
        m_failed = !m_file.Open(m_path, m_sizeHint > m_buffer.size() ? m_sizeHint : m_buffer.size(), &m_error);
    }
    if (!m_failed) m_failed = !m_file.Write(m_buffer.data(), m_buffer.size(), &m_error);
    m_buffer.clear();
}

bool CPageFileWriter::Commit(CString* error) {
    Flush();
    if (!m_failed) m_failed = !m_file.Commit(&m_error);
    const bool ok = !m_failed;
    if (!ok) {
        m_file.Abandon();
        if (error) *error = m_error;
    }
    // Nothing more may be written.
    m_failed = true;
    m_buffer = std::string();
    return ok;
}
