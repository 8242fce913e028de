#include "tests/unit/TestSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/Internet.h"
#include "news/Services.h"

const char kNews[] = "http://news.test";
const char kWeb[] = "http://web.test";
const char kHot[] = "http://hot.test";

std::string Bytes(const CString& text) { return text.str(); }

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void EngineTest::SetUp() {
    char pattern[] = "/tmp/vantrel-unit-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";
    ::setenv("VANTREL_PROFILE", (m_dir + "profile").c_str(), 1);
    services::SetOverride(Service::News, kNews);
    services::SetOverride(Service::WebSearch, kWeb);
    services::SetOverride(Service::HotSearch, kHot);
    services::SetOverride(Service::Sina, "http://sina.test");
    services::SetOverride(Service::Tencent, "http://qq.test");
    services::SetOverride(Service::Phoenix, "http://ifeng.test");
    services::SetOverride(Service::NetEase, "http://163.test");
    SetHttpDownloader([this](const HttpRequest& request, const ChunkSink& sink, HttpResponse* response) {
        const std::string address = Bytes(request.url);
        requests.push_back(address);
        requestHeaders.emplace_back();
        for (const auto& header : request.headers) requestHeaders.back().push_back(Bytes(header.first + ": " + header.second));
        if (m_failOpen.count(address)) return DownloadResult::OpenFailed;
        const auto answer = m_answers.find(address);
        *response = answer != m_answers.end() ? answer->second : HttpResponse{};
        if (response->status == 0) response->status = 200;
        auto partial = m_failBody.find(address);
        if (partial != m_failBody.end()) {
            sink(partial->second.data(), partial->second.size());
            return DownloadResult::BodyFailed;
        }
        auto found = m_pages.find(address);
        if (found == m_pages.end()) {
            *response = HttpResponse{};
            return DownloadResult::OpenFailed;
        }
        // Odd chunk sizes, so that line pieces straddle chunks.
        const std::string& body = found->second;
        for (size_t at = 0; at < body.size(); at += 777) sink(body.data() + at, std::min<size_t>(777, body.size() - at));
        return DownloadResult::Complete;
    });
}

void EngineTest::TearDown() {
    SetDownloader(nullptr);
    std::system(("rm -rf '" + m_dir + "'").c_str());
}

bool EngineTest::PageFileExists(const char* name) const {
    struct stat info {};
    return ::stat((m_dir + name).c_str(), &info) == 0;
}

std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

void GrabberTest::SetUp() {
    EngineTest::SetUp();
    context.outputDir = m_dir.c_str();
}

const ViewResult& GrabberTest::Run(ViewResult result) {
    last = std::move(result);
    for (const CString& text : last.messages) messages.push_back(Bytes(text));
    context.state = last.state;
    return last;
}
