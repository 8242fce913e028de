// The page engine on Windows: WinINet against the local news service, the
// registry profile and code page 936.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/File.h"
#include "base/FileSystem.h"
#include "base/Internet.h"
#include "base/PageFileWriter.h"
#include "base/Profile.h"
#include "base/UserDirectories.h"
#include "base/win32/AnsiPath.h"
#include "base/win32/ScopedHandles.h"
#include "news/FeedCache.h"
#include "news/NewsGrabber.h"
#include "news/Views.h"
#include "news/Services.h"
#include "tests/support/RefusedAllocations.h"
#include "tests/support/Utf8ToAnsiCases.h"
#include "tests/support/WideToAnsiCases.h"

namespace {

// NAME=URL lines of the local service; the file name is a Unix path.
std::map<std::string, std::string> ServiceUrls() {
    std::map<std::string, std::string> urls;
    const char* file = std::getenv("VANTREL_SERVICE_FILE");
    if (!file) return urls;
    std::string path = file;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) urls[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return urls;
}

class WinEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // A key of its own, so that no earlier run's values count.
        char key[64];
        std::snprintf(key, sizeof key, "VantrelTest%lu", GetCurrentProcessId());
        m_key = key;
        profile::SetRegistryKey(m_key.c_str());
    }
    void TearDown() override {
        SHDeleteKeyA(HKEY_CURRENT_USER, ("Software\\" + m_key).c_str());
    }
    // Keeps what a view had for the user in messages.
    void Keep(const ViewResult& result) {
        for (const CString& text : result.messages) messages.push_back(text.str());
    }
    std::string Fetch(const std::string& url) {
        CNewsGrabber grabber(ViewContext{});
        const std::string page = grabber.FetchPage(url.c_str()).str();
        Keep(grabber.Result());
        return page;
    }
    static ViewContext WritingTo(const std::string& dir) {
        ViewContext context;
        context.outputDir = dir.c_str();
        return context;
    }
    // Empty when the local news service is not running.
    std::string News() {
        auto urls = ServiceUrls();
        return urls.count("news") ? urls["news"] : std::string();
    }
    std::vector<std::string> messages;
    std::string m_key;
};

const std::vector<std::string> kFailure = {"CInternetException", "fail"};

}  // namespace

TEST(WinPlatform, AnsiCodePageIs936) {
    ASSERT_EQ(GetACP(), 936u) << "run with LC_ALL=zh_CN.UTF-8 and generate that locale";
    EXPECT_TRUE(codepage::IsLeadByte(0x81));
    EXPECT_TRUE(codepage::IsLeadByte(0xFE));
    EXPECT_FALSE(codepage::IsLeadByte(0x80));
    EXPECT_FALSE(codepage::IsLeadByte('a'));
    // 北京 in UTF-8 becomes its GBK bytes; a character GBK lacks becomes '?'
    // for each of its UTF-16 units.
    EXPECT_EQ(codepage::Utf8ToAnsi("\xE5\x8C\x97\xE4\xBA\xAC").str(), "\xB1\xB1\xBE\xA9");
    EXPECT_EQ(codepage::Utf8ToAnsi("a\xF0\x9F\x98\x80" "b").str(), "a??b");
    EXPECT_EQ(CString("C:\\dir\\\xD5\x5C").ReverseFind('\\'), 6);  // 誠 ends in 0x5C
}

TEST(WinPlatform, Utf8ToAnsiGivesTheSameBytesAsTheNativeBuild) {
    for (const Utf8ToAnsiCase& c : kUtf8ToAnsiCases)
        EXPECT_EQ(codepage::Utf8ToAnsi(c.utf8).str(), c.ansi) << c.name;
}

TEST(WinPlatform, WideToAnsiGivesTheSameBytesAsTheNativeBuild) {
    for (const WideToAnsiCase& c : kWideToAnsiCases) {
        bool exact = !c.exact;
        EXPECT_EQ(codepage::WideToAnsi(c.wide.data(), c.wide.size(), &exact).str(), c.ansi) << c.name;
        EXPECT_EQ(exact, c.exact) << c.name;
    }
}

// Page folders whose names the ANSI code page spells, and one it cannot
// (Hangul, which GBK lacks: a user name in another script): the program
// names it by its short form, writes its pages there, and the probe tells a
// folder it can write from one it cannot.
TEST(WinPlatform, PageFoldersOutsideTheCodePageAreNamedByTheirShortForm) {
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    struct Case {
        const char* name;
        std::wstring leaf;
        bool exact;
    };
    const Case cases[] = {
        {"ASCII", L"vantrel-page-folder", true},
        {"GBK", L"vantrel-\u96C1\u9E23", true},  // 雁鸣
        {"outside GBK", L"vantrel-\uD55C\uAD6D", false},  // 한국
    };
    for (const Case& c : cases) {
        const std::wstring wide = std::wstring(temp) + c.leaf;
        ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) << c.name;
        const CString ansi = AnsiPathOf(wide);
        ASSERT_FALSE(ansi.IsEmpty()) << c.name;
        EXPECT_EQ(ansi.Find('?'), -1) << c.name << ": " << ansi.str();
        bool exact = false;
        const CString spelt = codepage::WideToAnsi(reinterpret_cast<const char16_t*>(wide.c_str()), wide.size(), &exact);
        EXPECT_EQ(ansi == spelt, c.exact) << c.name << ": " << ansi.str();

        const CString dir = ansi + "\\";
        EXPECT_TRUE(CanWriteFilesIn(dir)) << c.name;
        CString error;
        ASSERT_TRUE(WriteWholeFile(dir + "OutHtml.html", "<p>page</p>", &error)) << c.name << ": " << error.str();
        const std::wstring page = wide + L"\\OutHtml.html";
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        ASSERT_TRUE(GetFileAttributesExW(page.c_str(), GetFileExInfoStandard, &data)) << c.name;
        EXPECT_EQ(data.nFileSizeLow, 11u) << c.name;
        EXPECT_EQ(FilesInDirectory(dir), std::vector<CString>{"OutHtml.html"}) << c.name << ": the probe stayed";
        EXPECT_FALSE(CanWriteFilesIn(dir + "missing\\")) << c.name;
        DeleteFileW(page.c_str());
        RemoveDirectoryW(wide.c_str());
    }
    EXPECT_EQ(AnsiPathOf(L""), CString());

    // The user's own page folder exists once asked for, and is named exactly.
    const CString pages = UserPageDirectory();
    ASSERT_GT(pages.GetLength(), 8) << pages.str();
    EXPECT_EQ(pages.str().substr(pages.str().size() - 8), "\\Vantrel");
    const DWORD attributes = GetFileAttributesA(pages.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << pages.str();
}

TEST_F(WinEngine, ProfileDefaultAndStoredCounts) {
    EnsureStoredNewsCount();
    EXPECT_EQ(ReadNewsCount(), 10);
    std::vector<unsigned char> stored;
    ASSERT_TRUE(profile::GetBinary("NewsCount", "NewsCountItem", &stored));
    EXPECT_EQ(stored, (std::vector<unsigned char>{0x0A, 0, 0, 0}));

    // The value lives where the window program's settings live.
    scoped::RegistryKey key;
    const std::string path = "Software\\" + m_key + "\\" + ExecutableBaseName().str() + "\\NewsCount";
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()), ERROR_SUCCESS) << path;
    DWORD type = 0;
    unsigned char bytes[8] = {};
    DWORD size = sizeof bytes;
    EXPECT_EQ(RegQueryValueExA(key.Get(), "NewsCountItem", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    key.Reset();
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(size, 4u);

    for (int value : {25, 5}) {
        ASSERT_TRUE(profile::WriteBinary("NewsCount", "NewsCountItem", {static_cast<unsigned char>(value), 0, 0, 0}));
        EnsureStoredNewsCount();
        EXPECT_EQ(ReadNewsCount(), value);
    }
}

TEST_F(WinEngine, DownloadsFromTheLocalService) {
    const std::string news = News();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    const std::string headline = Fetch(news + "/n?bypass=lamp&m=other&v=headline&pn=1");
    EXPECT_NE(headline.find("<li> &#8226;"), std::string::npos);
    EXPECT_EQ(headline.find('\r'), std::string::npos);
    EXPECT_TRUE(messages.empty());

    const std::string notFound = Fetch(news + "/fault/404");
    EXPECT_FALSE(notFound.empty()) << "the body of an error page is read like any page";
    EXPECT_TRUE(messages.empty());

    const std::string redirected = Fetch(news + "/fault/redirect");
    EXPECT_EQ(redirected, Fetch(news + "/fault/target"));
    EXPECT_TRUE(messages.empty());

    const std::string crlf = Fetch(news + "/fault/crlf");
    EXPECT_FALSE(crlf.empty());
    EXPECT_EQ(crlf.find('\r'), std::string::npos);
}

TEST_F(WinEngine, FailedDownloadsAreReportedInOrder) {
    EXPECT_EQ(Fetch("http://127.0.0.1:1/"), "");
    EXPECT_EQ(messages, kFailure);

    messages.clear();
    const std::string news = News();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    EXPECT_EQ(Fetch(news + "/fault/cut"), "") << "a body that broke off gives no half page";
    EXPECT_EQ(messages, kFailure);
}

TEST_F(WinEngine, BodiesPastTheLimitAreBrokenOff) {
    const std::string news = News();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    struct Case {
        const char* path;
        unsigned long long least, most;  // bytes the caller gets
    };
    // Sent without end: taken up to the limit; announced past it: not at
    // all. (Wine reads the rest of an announced body when the request is
    // closed, so these send only 2 MB of it.)
    const Case cases[] = {
        {"/fault/endless", kMaxBodyBytes - 64 * 1024, kMaxBodyBytes},
        {"/fault/endless?length=100000000&stop=2000000", 0, 0},
        {"/fault/endless?length=4294967297&stop=2000000", 0, 0},  // past 32 bits
    };
    for (const Case& c : cases) {
        unsigned long long taken = 0;
        EXPECT_EQ(DownloadUrl((news + c.path).c_str(),
                              [&taken](const char*, size_t length) {
                                  taken += length;
                                  return true;
                              }),
                  DownloadResult::BodyFailed)
            << c.path;
        EXPECT_GE(taken, c.least) << c.path;
        EXPECT_LE(taken, c.most) << c.path;
    }
}

TEST_F(WinEngine, APageTheMemoryCannotHoldIsReportedAndTheOldFileStays) {
    const std::string news = News();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "vantrel-win-memory\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string path = dir + kHeadlineFile;
    const auto read = [&path] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    };
    // Every page of the news service is the 20 MB headline page.
    services::SetOverride(Service::News, (news + "/fault/bigheadline").c_str());
    const ViewContext context = WritingTo(dir);
    CNewsGrabber earlier(context);
    ASSERT_TRUE(earlier.WritePageFile(kHeadlineFile, "<p>earlier</p>"));

    RefuseAllocationsFrom(4u << 20);
    const ViewResult refused = GuardedView([&context] { return HeadlineView(context); }, context.state);
    RefuseAllocationsFrom(SIZE_MAX);
    Keep(refused);
    EXPECT_TRUE(refused.pageFile.IsEmpty());
    EXPECT_EQ(messages, std::vector<std::string>{"内存不足，无法完成操作"});
    EXPECT_EQ(read(), "<p>earlier</p>");

    // With the memory back, the same view builds the page.
    messages.clear();
    const ViewResult built = GuardedView([&context] { return HeadlineView(context); }, context.state);
    Keep(built);
    EXPECT_EQ(built.pageFile.str(), path);
    EXPECT_TRUE(messages.empty());
    EXPECT_GT(read().size(), 10u << 20);
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(WinEngine, StalledDownloadsGiveUpAtTheStallLimit) {
    const std::string news = News();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    const int limit = 2;
    ASSERT_EQ(_putenv("VANTREL_STALL_SECONDS=2"), 0);
    struct Case {
        const char* name;
        const char* path;
    };
    // The server stays silent for 30 s, far longer than the limit.
    const Case cases[] = {
        {"before the headers", "/fault/stallhead?seconds=30"},
        {"after the headers", "/fault/stall?seconds=30"},
        {"mid-body", "/fault/stallbody?seconds=30"},
    };
    for (const Case& c : cases) {
        messages.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Fetch(news + c.path), "") << c.name;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(messages, kFailure) << c.name;
        // Not at once (a refused connection), not long after the limit.
        EXPECT_GE(seconds, limit - 0.5) << c.name;
        EXPECT_LE(seconds, limit + 1.0) << c.name;
    }
    _putenv("VANTREL_STALL_SECONDS=");
}

TEST_F(WinEngine, PageFilesAreReplacedWhole) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "vantrel-win-test\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    CNewsGrabber grabber(WritingTo(dir));
    ASSERT_TRUE(grabber.WritePageFile("page.html", std::string(4000, 'x').c_str()));
    ASSERT_TRUE(grabber.WritePageFile("page.html", "\xB1\xB1\xBE\xA9"));
    std::ifstream in(dir + "page.html", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "\xB1\xB1\xBE\xA9");

    CNewsGrabber missing(WritingTo(dir + "missing\\"));
    EXPECT_FALSE(missing.WritePageFile("page.html", "x"));
    Keep(missing.Result());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("missing\\page.html"), std::string::npos);
    DeleteFileA((dir + "page.html").c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(WinEngine, StreamedPageFileIsExactAndReplacesOnlyWhenCommitted) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "vantrel-win-stream\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string path = dir + "SearchTopNewshtml.html";
    auto read = [&path] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    };
    std::string text;
    for (int i = 0; text.size() < 3 * CPageFileWriter::kChunk; ++i) text += "<p>\xD0\xC2\xCE\xC5 " + std::to_string(i) + "\r\n";
    {
        CPageFileWriter file(path.c_str(), text.size());
        file.Append(text.data(), text.size());
        CString error;
        ASSERT_TRUE(file.Commit(&error)) << error.c_str();
    }
    EXPECT_TRUE(read() == text);
    {
        CPageFileWriter file(path.c_str());
        file.Append(std::string(2 * CPageFileWriter::kChunk, 'n').c_str(), 2 * CPageFileWriter::kChunk);
    }  // not committed
    EXPECT_TRUE(read() == text);
    WIN32_FIND_DATAA found;
    const scoped::FindHandle search(FindFirstFileA((dir + "*.tmp").c_str(), &found));
    EXPECT_FALSE(search) << "a temporary file was left behind";
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(WinEngine, CancelFromAnotherThreadAbandonsTheDownload) {
    const std::string news = News();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    const auto discard = [](const char*, size_t) { return true; };
    DownloadCancel cancel;
    {
        // Bound but not triggered: downloads go on as ever.
        const ScopedDownloadCancel bind(cancel);
        std::string body;
        EXPECT_EQ(DownloadUrl((news + "/fault/target").c_str(),
                              [&body](const char* data, size_t length) {
                                  body.append(data, length);
                                  return true;
                              }),
                  DownloadResult::Complete);
        EXPECT_NE(body.find("/fault/target"), std::string::npos);
    }
    cancel.Cancel();
    // Later downloads of a cancelled thread fail at once.
    const ScopedDownloadCancel bind(cancel);
    EXPECT_EQ(DownloadUrl((news + "/fault/target").c_str(), discard), DownloadResult::OpenFailed);
}

TEST_F(WinEngine, CancelBreaksABlockedReadOff) {
    // Wine's WinINet lets a blocked call run on when another thread closes
    // its handle (only the next call fails); Windows breaks it off.
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "Wine does not break a blocked WinINet read off";
    const std::string news = News();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    // The service announces a body and stays silent for 20 s; the cancel
    // comes while the download waits for it.
    DownloadCancel cancel;
    const auto started = std::chrono::steady_clock::now();
    std::future<DownloadResult> download = std::async(std::launch::async, [&] {
        const ScopedDownloadCancel bind(cancel);
        return DownloadUrl((news + "/fault/stall?seconds=20").c_str(), [](const char*, size_t) { return true; });
    });
    EXPECT_EQ(download.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    cancel.Cancel();
    EXPECT_EQ(download.get(), DownloadResult::BodyFailed);
    // Well before the service would have ended the stall.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

namespace {

struct Answer {
    DownloadResult result;
    HttpResponse response;
    std::string body;
};

Answer Get(const std::string& url, std::vector<std::pair<CString, CString>> headers) {
    Answer answer;
    answer.result = DownloadUrl(
        HttpRequest{url.c_str(), std::move(headers)},
        [&answer](const char* data, size_t length) {
            answer.body.append(data, length);
            return true;
        },
        &answer.response);
    return answer;
}

}  // namespace

TEST_F(WinEngine, ConditionalRequestsGetTheirStatusPastWinInetsCache) {
    const std::string news = News();
    ASSERT_FALSE(news.empty()) << "the local news service is not running";
    const char tag[] = "\"vantrel-etag-1\"";
    const char date[] = "Fri, 12 Dec 2008 06:30:00 GMT";
    // The page allows caching for an hour; an address-only download first,
    // which may leave it in WinINet's cache.
    std::string plain;
    EXPECT_EQ(DownloadUrl((news + "/fault/etag").c_str(),
                          [&plain](const char* data, size_t length) {
                              plain.append(data, length);
                              return true;
                          }),
              DownloadResult::Complete);
    EXPECT_EQ(plain, "<p>\xE6\x9C\x89\xE6\x95\x88\xE8\xB4\x9F\xE8\xBD\xBD etag</p>\n");
    struct Case {
        const char* name;
        std::vector<std::pair<CString, CString>> headers;
        int status;
    };
    const Case cases[] = {
        {"unconditional", {}, 200},
        {"matching tag", {{"If-None-Match", tag}}, 304},
        {"other tag", {{"If-None-Match", "\"old\""}}, 200},
        {"matching date", {{"If-Modified-Since", date}}, 304},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            const Answer got = Get(news + "/fault/etag", c.headers);
            EXPECT_EQ(got.result, DownloadResult::Complete) << c.name;
            EXPECT_EQ(got.response.status, c.status) << c.name;
            EXPECT_EQ(got.response.etag.str(), tag) << c.name;
            EXPECT_EQ(got.response.lastModified.str(), date) << c.name;
            EXPECT_EQ(got.body, c.status == 200 ? plain : std::string()) << c.name;
            if (c.status == 200) {
                EXPECT_EQ(got.response.charset.str(), "utf-8") << c.name;
            }
        }
    }
    const Answer missing = Get(news + "/fault/404", {});
    EXPECT_EQ(missing.result, DownloadResult::Complete);
    EXPECT_EQ(missing.response.status, 404);
    EXPECT_EQ(missing.response.charset.str(), "gbk");
    const Answer moved = Get(news + "/fault/redirect", {{"If-None-Match", tag}});
    EXPECT_EQ(moved.response.status, 200);
    EXPECT_NE(moved.body.find("/fault/target"), std::string::npos);
    EXPECT_EQ(Get("http://127.0.0.1:1/", {}).response.status, 0);
}

TEST_F(WinEngine, SourcesCacheAndFoldersOnWindows) {
    // Notepad's GBK read as code page 936, whatever the ANSI code page.
    EXPECT_EQ(codepage::GbkToUtf8("\xD0\xC2\xCE\xC5 a", 6), "\xE6\x96\xB0\xE9\x97\xBB a");
    const std::string cacheDir = UserCacheDirectory().str();
    const std::string configDir = UserConfigDirectory().str();
    EXPECT_NE(cacheDir.find(":\\"), std::string::npos) << cacheDir;
    EXPECT_EQ(cacheDir.substr(cacheDir.size() > 14 ? cacheDir.size() - 14 : 0), "\\Vantrel\\cache");
    EXPECT_EQ(configDir.substr(configDir.size() > 8 ? configDir.size() - 8 : 0), "\\Vantrel");
    EXPECT_NE(cacheDir.substr(0, cacheDir.size() - 14), configDir.substr(0, configDir.size() - 8))
        << "local and roaming application data differ";

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "vantrel-win-cache\\deeper";
    FeedCache cache(dir.c_str(), 4000);
    CachedDocument document{"https://a.example/rss", std::string(1500, 'a'), "\"t\"", "", "gbk", 100};
    ASSERT_TRUE(cache.Store(document, nullptr));
    document.url = "https://b.example/rss";
    document.fetchedAt = 200;
    ASSERT_TRUE(cache.Store(document, nullptr));
    document.url = "https://c.example/rss";
    document.fetchedAt = 300;
    ASSERT_TRUE(cache.Store(document, nullptr));
    CachedDocument loaded;
    EXPECT_FALSE(cache.Load("https://a.example/rss", &loaded)) << "the oldest goes";
    ASSERT_TRUE(cache.Load("https://c.example/rss", &loaded));
    EXPECT_EQ(loaded.body, document.body);
    EXPECT_EQ(loaded.etag, "\"t\"");
    EXPECT_EQ(FilesInDirectory(dir.c_str()).size(), 2u);
    for (const CString& name : FilesInDirectory(dir.c_str())) RemoveFile((dir + "\\" + name.str()).c_str());
    RemoveDirectoryA(dir.c_str());
    RemoveDirectoryA((std::string(temp) + "vantrel-win-cache").c_str());
}
