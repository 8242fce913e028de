#include "news/NewsGrabber.h"

#include <new>
#include <utility>
#include <vector>

#include "base/Internet.h"
#include "base/File.h"
#include "base/Profile.h"
#include "news/PageText.h"

const char kHeadlineFile[] = "SearchTopNewshtml.html";
const char kSearchFile[] = "OutHtml.html";
const char kHotKeyFile[] = "HotKey.html";
const char kRegionFile[] = "chinaaddress.txt";
const char kOutOfMemoryMessage[] = "内存不足，无法完成操作";

namespace {

const char kCountSection[] = "NewsCount";
const char kCountEntry[] = "NewsCountItem";
const int kDefaultNewsCount = 10;

// A value that holds fewer than four bytes counts as the default: the
// settings dialog writes a whole value the next time.
int CountFromValue(const std::vector<unsigned char>& data) {
    if (data.size() < 4) return kDefaultNewsCount;
    const unsigned int value = static_cast<unsigned int>(data[0]) | (static_cast<unsigned int>(data[1]) << 8) |
                               (static_cast<unsigned int>(data[2]) << 16) | (static_cast<unsigned int>(data[3]) << 24);
    return static_cast<int>(value);
}

}  // namespace

int ReadNewsCount() {
    std::vector<unsigned char> data;
    // A value that cannot be read counts as the default too.
    return profile::GetBinary(kCountSection, kCountEntry, &data) ? CountFromValue(data) : kDefaultNewsCount;
}

bool WriteNewsCount(unsigned int count) {
    return profile::WriteBinary(kCountSection, kCountEntry,
                                {static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>((count >> 8) & 0xFF),
                                 static_cast<unsigned char>((count >> 16) & 0xFF),
                                 static_cast<unsigned char>((count >> 24) & 0xFF)});
}

void EnsureStoredNewsCount() {
    std::vector<unsigned char> stored;
    if (!profile::GetBinary(kCountSection, kCountEntry, &stored)) WriteNewsCount(kDefaultNewsCount);
}

CNewsGrabber::CNewsGrabber(const ViewContext& context)
    : m_strOutputDir(context.outputDir), m_nNewsCount(context.newsCount) {
    m_result.state = context.state;
}

CString CNewsGrabber::FetchPage(const CString& url) {
    CPageTextBuilder page;
    // A page that the memory left cannot hold breaks the download off (the
    // sink may not throw) and then gives the command up.
    bool outOfMemory = false;
    const DownloadResult result = DownloadUrl(
        url,
        [&page, &outOfMemory](const char* data, size_t length) {
            try {
                page.Append(data, length);
                return true;
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
                return false;
            }
        },
        [&page](unsigned long long length) {
            // Only room asked for ahead: without it the text grows as it comes.
            try {
                page.Expect(length);
            } catch (const std::bad_alloc&) {
            }
        });
    if (outOfMemory) throw std::bad_alloc();
    if (result == DownloadResult::Complete) return std::move(page.Text());
    // A body that broke off is reported like an address that could not be
    // opened: a half page would be cut into a page that looks complete.
    Report("CInternetException");
    Report("fail");
    return CString();
}

bool CNewsGrabber::WritePageFile(const CString& name, const CString& text) {
    const CString path = m_strOutputDir + name;
    CString error;
    if (WriteWholeFile(path, text, &error)) {
        m_result.pageFile = path;
        return true;
    }
    Report(WriteFailureMessage(path, error));
    return false;
}

CString WriteFailureMessage(const CString& path, const CString& error) { return "无法写入文件 " + path + "：" + error; }
