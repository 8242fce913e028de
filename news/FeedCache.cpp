#include "news/FeedCache.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/File.h"
#include "base/FileSystem.h"

namespace {

// A cache file: the header lines below, an empty line, then the body.
//   vantrel-cache 2
//   url=...  etag=...  last-modified=...  charset=...  fetched-at=N  length=N  checksum=HEX
// The length and checksum tell a whole body from a damaged one. Version 2
// sums the body a word at a time; files of version 1, summed a byte at a
// time, are still read.
const char kMagic[] = "vantrel-cache 2\n";
const char kMagicByteSum[] = "vantrel-cache 1\n";
static_assert(sizeof kMagic == sizeof kMagicByteSum, "one header length");
const char kSuffix[] = ".cache";
// The header's fields together stay below this; a longer one is not stored.
const size_t kMaxHeaderBytes = 16 * 1024;

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (const char ch : bytes) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t Mix(uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

// Four independent sums of eight-byte words, then the bytes left and the
// length: several times faster than a byte at a time.
uint64_t WordSum(std::string_view bytes) {
    uint64_t lanes[4] = {1469598103934665603ull, 0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull};
    const char* at = bytes.data();
    size_t left = bytes.size();
    for (; left >= 32; at += 32, left -= 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, at + 8 * k, 8);
            lanes[k] = Mix(lanes[k], word);
        }
    uint64_t hash = Mix(Mix(lanes[0], lanes[1]), Mix(lanes[2], lanes[3]));
    for (; left > 0; ++at, --left) hash = Mix(hash, static_cast<unsigned char>(*at));
    return Mix(hash, bytes.size());
}

std::string Hex(uint64_t value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    return text;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool ParseNumber(const std::string& text, long long* value) {
    if (text.empty() || text.size() > 18) return false;
    long long number = 0;
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return false;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
        number = number * 10 + (text[at] - '0');
    }
    *value = text[0] == '-' ? -number : number;
    return true;
}

// The header of a cache file; *bodyAt is where the body begins. False for a
// file that is not a whole header.
bool ParseHeader(const std::string& bytes, CachedDocument* document, long long* length, std::string* checksum,
                 size_t* bodyAt, bool* byteSum = nullptr) {
    const bool version1 = bytes.compare(0, sizeof kMagicByteSum - 1, kMagicByteSum) == 0;
    if (!version1 && bytes.compare(0, sizeof kMagic - 1, kMagic) != 0) return false;
    if (byteSum) *byteSum = version1;
    size_t at = sizeof kMagic - 1;
    bool haveUrl = false, haveTime = false, haveLength = false, haveChecksum = false;
    for (;;) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string::npos) return false;
        const std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (line.empty()) break;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "url") {
            document->url = value;
            haveUrl = true;
        } else if (key == "etag") {
            document->etag = value;
        } else if (key == "last-modified") {
            document->lastModified = value;
        } else if (key == "charset") {
            document->charset = value;
        } else if (key == "fetched-at") {
            haveTime = ParseNumber(value, &document->fetchedAt);
        } else if (key == "length") {
            haveLength = ParseNumber(value, length) && *length >= 0;
        } else if (key == "checksum") {
            *checksum = value;
            haveChecksum = true;
        }
    }
    *bodyAt = at;
    return haveUrl && haveTime && haveLength && haveChecksum;
}

std::string Serialize(const CachedDocument& document, std::string_view body) {
    std::string header = kMagic;
    header += "url=" + document.url + "\n";
    header += "etag=" + document.etag + "\n";
    header += "last-modified=" + document.lastModified + "\n";
    header += "charset=" + document.charset + "\n";
    header += "fetched-at=" + std::to_string(document.fetchedAt) + "\n";
    header += "length=" + std::to_string(body.size()) + "\n";
    header += "checksum=" + Hex(WordSum(body)) + "\n\n";
    return header;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t length = std::char_traits<char>::length(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

}  // namespace

FeedCache::FeedCache(const CString& dir, unsigned long long maxBytes) : m_dir(dir), m_maxBytes(maxBytes) {}

CString FeedCache::PathOf(const std::string& url) const {
    CString path = m_dir;
    path += PathSeparator();
    return path + CString(Hex(Fnv1a(url)) + kSuffix);
}

bool FeedCache::Load(const std::string& url, CachedDocument* document) const {
    std::string bytes;
    if (!ReadFileBytes(PathOf(url), m_maxBytes + kMaxHeaderBytes + 1024, &bytes, nullptr)) return false;
    CachedDocument found;
    long long length = 0;
    std::string checksum;
    size_t bodyAt = 0;
    bool byteSum = false;
    if (!ParseHeader(bytes, &found, &length, &checksum, &bodyAt, &byteSum)) return false;
    // Two addresses may share a file name; the file names its own.
    if (found.url != url) return false;
    if (bytes.size() - bodyAt != static_cast<unsigned long long>(length)) return false;
    // The body stays where it was read, without a second copy.
    bytes.erase(0, bodyAt);
    found.body = std::move(bytes);
    if (Hex(byteSum ? Fnv1a(found.body) : WordSum(found.body)) != checksum) return false;
    *document = std::move(found);
    return true;
}

bool FeedCache::Store(const CachedDocument& document, CString* message) {
    StagedDocument staged;
    return Stage(document, &staged, message) && Commit(&staged, message);
}

bool FeedCache::Stage(const CachedDocument& document, StagedDocument* staged, CString* message) {
    return Stage(document, document.body, staged, message);
}

bool FeedCache::Stage(const CachedDocument& document, std::string_view body, StagedDocument* staged, CString* message) {
    staged->m_file.reset();
    if (body.size() > m_maxBytes) return false;
    if (HasLineBreak(document.url) || HasLineBreak(document.etag) || HasLineBreak(document.lastModified) ||
        HasLineBreak(document.charset))
        return false;
    const std::string header = Serialize(document, body);
    if (header.size() > kMaxHeaderBytes) return false;

    // The temporary file has a name of its own: no other writer meets it.
    const CString path = PathOf(document.url);
    CString error;
    auto file = std::make_unique<CReplacementFile>();
    const bool written = MakeDirectories(m_dir) && file->Open(path, header.size() + body.size(), &error) &&
                         file->Write(header.data(), header.size(), &error) &&
                         file->Write(body.data(), body.size(), &error);
    if (!written) {
        if (error.IsEmpty()) error = "无法建立文件夹";
        std::lock_guard<std::mutex> lock(m_mutex);
        ReportFailure(path, error, message);
        return false;
    }
    staged->m_path = path;
    staged->m_file = std::move(file);
    return true;
}

bool FeedCache::Commit(StagedDocument* staged, CString* message) {
    if (!staged->m_file) return false;
    const std::unique_ptr<CReplacementFile> file = std::move(staged->m_file);
    std::lock_guard<std::mutex> lock(m_mutex);
    CString error;
    if (!file->Commit(&error)) {
        ReportFailure(staged->m_path, error, message);
        return false;
    }
    Trim(staged->m_path);
    return true;
}

void FeedCache::ReportFailure(const CString& path, CString error, CString* message) {
    if (message && !m_reportedFailure) *message = "无法写入缓存文件 " + path + "：" + error;
    m_reportedFailure = true;
}

bool FeedCache::Touch(const std::string& url, long long fetchedAt, CString* message) {
    CachedDocument document;
    if (!Load(url, &document)) return false;
    document.fetchedAt = fetchedAt;
    return Store(document, message);
}

void FeedCache::Trim(const CString& keep) {
    struct Entry {
        CString path;
        unsigned long long size;
        bool whole;  // its header could be read
        long long fetchedAt;
    };
    std::vector<Entry> entries;
    unsigned long long total = 0;
    for (const CString& name : FilesInDirectory(m_dir)) {
        if (!EndsWith(name.str(), kSuffix)) continue;
        CString path = m_dir;
        path += PathSeparator();
        path += name;
        const FileStamp stamp = StampOfFile(path);
        if (!stamp.exists) continue;
        total += stamp.size;
        if (path == keep) continue;
        std::string head;
        CachedDocument document;
        long long length = 0;
        std::string checksum;
        size_t bodyAt = 0;
        const bool whole = ReadFilePrefix(path, kMaxHeaderBytes + 64, &head) &&
                           ParseHeader(head, &document, &length, &checksum, &bodyAt);
        entries.push_back(Entry{path, stamp.size, whole, document.fetchedAt});
    }
    if (total <= m_maxBytes) return;
    // Damaged files first, then the documents fetched longest ago.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.whole != b.whole) return !a.whole;
        if (a.fetchedAt != b.fetchedAt) return a.fetchedAt < b.fetchedAt;
        return a.path.str() < b.path.str();
    });
    for (const Entry& entry : entries) {
        if (total <= m_maxBytes) break;
        if (RemoveFile(entry.path)) total -= entry.size;
    }
}
