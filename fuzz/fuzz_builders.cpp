// Feeds arbitrary page text to every builder and lookup: whatever a service
// sends, the engine must neither crash nor misbehave.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Internet.h"
#include "base/Messages.h"
#include "base/File.h"
#include "news/NewsGrabber.h"

namespace {

class NullLine : public ITextLine {
public:
    void SetText(const CString& text) override { length += text.GetLength(); }
    size_t length = 0;
};

class NullList : public ICityList {
public:
    void AddString(const CString& item) override { count += item.GetLength() >= 0; }
    int count = 0;
};

std::string& OutputDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/vantrel-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        setenv("VANTREL_PROFILE", (std::string(made) + "/profile").c_str(), 1);
        return std::string(made) + "/";
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = OutputDir();
    const std::string page(reinterpret_cast<const char*>(data), size);
    SetMessageSink([](const CString&) {});
    // Every address answers with the input, in two chunks so that line
    // pieces straddle a chunk boundary.
    SetDownloader([&page](const CString&, const ChunkSink& sink) {
        const size_t half = page.size() / 2;
        sink(page.data(), half);
        sink(page.data() + half, page.size() - half);
        return DownloadResult::Complete;
    });

    CNewsGrabber grabber;
    grabber.SetOutputDir(dir.c_str());
    grabber.SetNewsCount(size % 7 == 0 ? 0 : 50);
    grabber.BuildHeadlinePage();
    grabber.BuildCategoryPage(kCategories[0]);
    grabber.BuildHotKeyPage();
    for (Portal portal : {Portal::Sina, Portal::Tencent, Portal::Phoenix, Portal::NetEase}) grabber.BuildPortalPage(portal);
    NullLine lines[5];
    grabber.LookupWeather("\xB1\xB1\xBE\xA9", &lines[0], &lines[1], &lines[2], &lines[3]);
    grabber.LookupAreaCode("\xB1\xB1\xBE\xA9", &lines[4]);
    grabber.SearchNews("\xB1\xB1\xBE\xA9");

    // The page as a region list.
    CString error;
    if (WriteWholeFile((dir + kRegionFile).c_str(), CString(page), &error)) {
        NullList list;
        grabber.FillCityList(list, "\xCB\xC4\xB4\xA8\xCA\xA1");
        if (list.count != grabber.Cities().GetSize()) std::abort();
    }
    SetDownloader(nullptr);
    return 0;
}
