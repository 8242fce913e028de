#include "news/SourcesStore.h"

#include <string>

namespace {

// Far above any hand-written sources file; a larger one is not read.
const unsigned long long kMaxSourcesBytes = 1u << 20;

// The file's name without its folder, as the user knows it.
CString DisplayName(const CString& path) {
    const int slash = path.ReverseFind('/');
    const int backslash = path.ReverseFind('\\');
    return path.Mid((slash > backslash ? slash : backslash) + 1);
}

}  // namespace

SourcesStore::SourcesStore(const CString& path) : m_path(path) {}

std::shared_ptr<const SourcesFile> SourcesStore::Current(std::vector<CString>* messages) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stamped before reading: a change while it is read shows next time.
    const FileStamp stamp = StampOfFile(m_path);
    if (m_read && stamp == m_stamp) return m_file;
    m_read = true;
    m_stamp = stamp;
    std::string bytes;
    CString error;
    std::vector<CString> found;
    if (stamp.exists && !ReadFileBytes(m_path, kMaxSourcesBytes, &bytes, &error)) {
        found.push_back("无法读取 " + m_path + "：" + error);
        bytes.clear();
    }
    m_file = std::make_shared<const SourcesFile>(SourcesFile::Parse(bytes, DisplayName(m_path), &found));
    if (messages) messages->insert(messages->end(), found.begin(), found.end());
    return m_file;
}
