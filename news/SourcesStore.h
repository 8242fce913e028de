// The sources file as it stands on disk, read again when it changes.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "base/FileSystem.h"
#include "base/String.h"
#include "news/SourcesFile.h"

class SourcesStore {
public:
    explicit SourcesStore(const CString& path);
    SourcesStore(const SourcesStore&) = delete;
    SourcesStore& operator=(const SourcesStore&) = delete;

    // The parsed file. It is read again only when it appeared, went away,
    // or changed its size or modification time since the last call; only
    // then are its messages added to *messages (when given), so that a bad
    // line is reported once. A missing file reads as one without sections.
    // Safe to call from any thread.
    std::shared_ptr<const SourcesFile> Current(std::vector<CString>* messages);

    const CString& Path() const { return m_path; }

private:
    const CString m_path;
    std::mutex m_mutex;
    bool m_read = false;
    FileStamp m_stamp;
    std::shared_ptr<const SourcesFile> m_file;
};
