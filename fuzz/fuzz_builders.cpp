// Feeds arbitrary page text to every builder and lookup: whatever a service
// sends, the engine must neither crash nor misbehave.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Internet.h"
#include "base/File.h"
#include "news/NewsGrabber.h"
#include "news/Views.h"

namespace {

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
    // Every address answers with the input, in two chunks so that line
    // pieces straddle a chunk boundary.
    SetDownloader([&page](const CString&, const ChunkSink& sink) {
        const size_t half = page.size() / 2;
        sink(page.data(), half);
        sink(page.data() + half, page.size() - half);
        return DownloadResult::Complete;
    });

    ViewContext context;
    context.outputDir = dir.c_str();
    context.newsCount = size % 7 == 0 ? 0 : 50;
    HeadlineView(context);
    CategoryView(context, kCategories[0]);
    HotKeyView(context);
    for (Portal portal : {Portal::Sina, Portal::Tencent, Portal::Phoenix, Portal::NetEase}) PortalView(context, portal);
    // Every line of a city is written, whatever the page held.
    const ViewResult city = CityView(context, "\xB1\xB1\xBE\xA9");
    for (const auto& line : city.lines.weather)
        if (!line) std::abort();
    if (!city.lines.areaCode) std::abort();

    // The page as a region list.
    CString error;
    if (WriteWholeFile((dir + kRegionFile).c_str(), CString(page), &error)) {
        NullList list;
        FillCityList(dir.c_str(), "\xCB\xC4\xB4\xA8\xCA\xA1", list);
    }
    SetDownloader(nullptr);
    return 0;
}
