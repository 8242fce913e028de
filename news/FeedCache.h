// The last good document of each source, kept in a per-user folder so that
// a failed download can still show something and an unchanged one costs a
// conditional request. Documents are bytes (feeds, JSON answers alike).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/File.h"
#include "base/String.h"

struct CachedDocument {
    std::string url;  // the exact address it came from (after keyword expansion)
    std::string body;
    std::string etag;          // validators of the answer, empty when it had none
    std::string lastModified;
    std::string charset;       // the charset of its Content-Type, lower case
    long long fetchedAt = 0;   // seconds since 1970 (UTC) of the last good answer
};

// A document written beside its cache file but not yet in the cache:
// FeedCache::Commit puts it there; dropped uncommitted it leaves nothing.
class StagedDocument {
public:
    bool staged() const { return static_cast<bool>(m_file); }

private:
    friend class FeedCache;
    CString m_path;
    std::unique_ptr<CReplacementFile> m_file;
};

class FeedCache {
public:
    static const unsigned long long kDefaultMaxBytes = 64ull << 20;

    // dir: the cache folder (created when a document is stored); maxBytes:
    // the most its documents may take together.
    explicit FeedCache(const CString& dir, unsigned long long maxBytes = kDefaultMaxBytes);
    FeedCache(const FeedCache&) = delete;
    FeedCache& operator=(const FeedCache&) = delete;

    // The stored document of url. False when there is none, or its file is
    // damaged, cut short or belongs to another address.
    bool Load(const std::string& url, CachedDocument* document) const;

    // Stores document whole (temporary file and rename), then drops the
    // documents fetched longest ago until the folder is within its bound.
    // A document larger than the bound, or with a line break in a field, is
    // not stored. False when it was not stored; *message (when given) is set
    // only for the first failure to write of this cache, so that a folder
    // that cannot be written is reported once.
    bool Store(const CachedDocument& document, CString* message);

    // Store in two steps, for a document that is still to be checked while
    // the bytes it came as are at hand: Stage writes it whole, Commit makes
    // it the stored one. Either is false when nothing was stored, with
    // *message as for Store.
    bool Stage(const CachedDocument& document, StagedDocument* staged, CString* message);
    // The same with the body given apart (document.body is not read): bytes
    // that another thread may move the string of meanwhile.
    bool Stage(const CachedDocument& document, std::string_view body, StagedDocument* staged, CString* message);
    bool Commit(StagedDocument* staged, CString* message);

    // Marks the stored document of url as fetched at fetchedAt (an
    // unchanged answer); false when there is none.
    bool Touch(const std::string& url, long long fetchedAt, CString* message);

    // The file that holds url's document.
    CString PathOf(const std::string& url) const;
    const CString& Directory() const { return m_dir; }

private:
    void Trim(const CString& keep);
    // With m_mutex held.
    void ReportFailure(const CString& path, CString error, CString* message);

    const CString m_dir;
    const unsigned long long m_maxBytes;
    // One writer at a time: committing and trimming must not cross.
    std::mutex m_mutex;
    bool m_reportedFailure = false;
};
