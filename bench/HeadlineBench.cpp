// Cutting and writing the headline page from a 20 MB page with 100,000
// items, against one memmem pass over the page.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "base/File.h"
#include "news/NewsGrabber.h"

namespace {

const CString& BigHeadlinePage() {
    static const CString page = [] {
        std::string text = "<html><head><title>\xB0\xD9\xB6\xC8\xD0\xC2\xCE\xC5</title></head><body><ul>\n";
        std::string filler(140, 'x');
        for (int i = 0; i < 100000; ++i) {
            text += "<li> &#8226;<a href=\"http://news.test/2026/12/12/" + std::to_string(i) +
                    ".html\" target=\"_blank\">\xBD\xF1\xC8\xD5\xD0\xC2\xCE\xC5\xB5\xDA" + std::to_string(i) +
                    "\xCC\xF5 " + filler + "</a> <span class=\"src\">\xD0\xC2\xBB\xAA\xC9\xE7</span>\n</li>\n";
        }
        text += "</ul></body></html>\n";
        return CString(text);
    }();
    return page;
}

// A page file path in a directory of its own, removed afterwards.
class TemporaryPage {
public:
    TemporaryPage() : m_ok(mkdtemp(m_dir) != nullptr), m_path(CString(m_dir) + "/SearchTopNewshtml.html") {}
    ~TemporaryPage() {
        unlink(m_path.c_str());
        rmdir(m_dir);
    }
    bool ok() const { return m_ok; }
    const CString& path() const { return m_path; }

private:
    char m_dir[32] = "/tmp/vantrel-bench-XXXXXX";
    bool m_ok;
    CString m_path;
};

void BM_HeadlineCutAndWrite(benchmark::State& state) {
    const CString& page = BigHeadlinePage();
    TemporaryPage file;
    if (!file.ok()) return state.SkipWithError("no temporary directory");
    CString error;
    for (auto _ : state)
        if (!WriteHeadlinePage(page, file.path(), &error)) state.SkipWithError("write failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.GetLength());
}

// The file write alone, of a page as large as the cut's output: the floor
// under the cut-and-write figure that no cutting can lower.
void BM_HeadlineWriteOnly(benchmark::State& state) {
    const CString out = CutHeadlinePage(BigHeadlinePage());
    TemporaryPage file;
    if (!file.ok()) return state.SkipWithError("no temporary directory");
    CString error;
    for (auto _ : state)
        if (!WriteWholeFile(file.path(), out, &error)) state.SkipWithError("write failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * out.GetLength());
}

void BM_HeadlineCutOnly(benchmark::State& state) {
    const CString& page = BigHeadlinePage();
    for (auto _ : state) benchmark::DoNotOptimize(CutHeadlinePage(page).GetLength());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.GetLength());
}

void BM_HeadlineMemmemPass(benchmark::State& state) {
    const CString& page = BigHeadlinePage();
    const char marker[] = "<!--never-->";
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(page.c_str(), static_cast<size_t>(page.GetLength()), marker, sizeof marker - 1));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.GetLength());
}

}  // namespace

BENCHMARK(BM_HeadlineCutAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlineWriteOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlineCutOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlineMemmemPass)->Unit(benchmark::kMillisecond)->UseRealTime();
