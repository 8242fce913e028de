#include "base/File.h"

CString ExecutableBaseName() {
    // Asked for by every download and profile access; the answer never changes.
    static const CString name = [] {
        const CString path = ExecutablePath();
        const CString file = path.Mid(path.ReverseFind(PathSeparator()) + 1);
        const int dot = file.ReverseFind('.');
        return dot > 0 ? file.Left(dot) : file;
    }();
    return name;
}

bool WriteWholeFile(const CString& path, const CString& data, CString* error) {
    CReplacementFile file;
    const size_t length = static_cast<size_t>(data.GetLength());
    return file.Open(path, length, error) && file.Write(data.c_str(), length, error) && file.Commit(error);
}

bool CStdioFile::Open(const CString& path) {
    Close();
    m_file = std::fopen(path.c_str(), "rb");
    return m_file != nullptr;
}

bool CStdioFile::ReadString(CString& line) {
    line.Empty();
    if (!m_file) return false;
    int ch = 0;
    bool any = false;
    while ((ch = std::fgetc(m_file)) != EOF) {
        any = true;
        if (ch == '\n') break;
        line += static_cast<char>(ch);
    }
    if (!any) return false;
    if (line.GetLength() > 0 && line[line.GetLength() - 1] == '\r') line = line.Left(line.GetLength() - 1);
    return true;
}

void CStdioFile::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}
