// The built-in view's model and layout of the largest page the program
// writes: the headline page of a 20 MB service page, 100,000 links.
// Besides time, the heap the step touches at its peak and what its result
// keeps, counted by the allocation hooks below.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"

namespace {

std::atomic<size_t> g_inUse{0};
std::atomic<size_t> g_peak{0};

void Count(void* block) {
    if (!block) return;
    const size_t now = g_inUse.fetch_add(malloc_usable_size(block), std::memory_order_relaxed) +
                       malloc_usable_size(block);
    size_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void* Allocate(size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    Count(block);
    return block;
}

void Release(void* block) {
    if (!block) return;
    g_inUse.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }

namespace {

const double kMiB = 1024.0 * 1024.0;

// What the program writes for a 20 MB service page: one line a link, about
// 189 bytes each, the numbers varying.
const std::string& HeadlinePage() {
    static const std::string page = [] {
        std::string text = "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>\n";
        for (int i = 0; i < 100000; ++i) {
            const int minute = i % 60, hour = 8 + i / 60 % 14;
            text += "<p><a href=\"http://news.xinhuanet.com/newscenter/2008-12/" + std::to_string(10 + i % 20) +
                    "/content_" + std::to_string(10527077 + i) +
                    ".htm\" target=\"_blank\" mon=\"ct=1&amp;a=1&amp;c=top\">北京出台新举措 进一步扩大内需促进经济增长</a> "
                    "<span>新华网 " + std::to_string(hour) + (minute < 10 ? ":0" : ":") + std::to_string(minute) +
                    "</span></li>\n";
        }
        return text;
    }();
    return page;
}

// 7 pixels a byte, ascent and descent from the font's pixel size.
class FixedMeasurer : public html::TextMeasurer {
public:
    int Width(const html::TextStyle&, const char*, size_t length) override { return static_cast<int>(length) * 7; }
    int Utf8Width(const html::TextStyle&, const char*, size_t length) override { return static_cast<int>(length) * 5; }
    void Metrics(const html::TextStyle& style, int* ascent, int* descent) override {
        const int pixels = html::FontPixelSize(style.size) + (style.bold ? 1 : 0);
        *ascent = pixels * 4 / 5;
        *descent = pixels - *ascent;
    }
};

// A figure of /proc/self/status in bytes ("VmRSS:", "VmHWM:"), 0 if unread.
size_t StatusBytes(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    size_t kib = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0) kib = std::strtoul(line + length, nullptr, 10);
    std::fclose(status);
    return kib * 1024;
}

// What a step costs in memory, above what was in use before it: the heap
// it allocates at its peak and keeps (reserved and untouched included), and
// the memory it touches at its peak (resident set). Freed memory goes back
// to the system between steps, so that each step starts on fresh memory as
// the view's first load of a page does.
struct MemoryFigures {
    size_t heapBefore = 0, heapPeak = 0, heapKept = 0;
    size_t residentBefore = 0, residentPeak = 0;
    static void ReleaseFreed() { malloc_trim(0); }
    void Start() {
        FILE* refs = std::fopen("/proc/self/clear_refs", "w");  // resets VmHWM
        if (refs) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        residentBefore = StatusBytes("VmRSS:");
        heapBefore = g_inUse.load();
        g_peak.store(heapBefore);
    }
    void Stop() {
        heapPeak = g_peak.load() - heapBefore;
        heapKept = g_inUse.load() - heapBefore;
        const size_t hwm = StatusBytes("VmHWM:");
        residentPeak = hwm > residentBefore ? hwm - residentBefore : 0;
    }
    void Report(benchmark::State& state) const {
        state.counters["heap_peak_MiB"] = static_cast<double>(heapPeak) / kMiB;
        state.counters["heap_kept_MiB"] = static_cast<double>(heapKept) / kMiB;
        state.counters["touched_MiB"] = static_cast<double>(residentPeak) / kMiB;
    }
};

void BM_HtmlParseHeadlinePage(benchmark::State& state) {
    const std::string& page = HeadlinePage();
    MemoryFigures memory;
    size_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MemoryFigures::ReleaseFreed();
        memory.Start();
        state.ResumeTiming();
        html::Document document = html::Parse(page);
        benchmark::DoNotOptimize(document);
        state.PauseTiming();
        memory.Stop();
        items = document.items.size();
        { html::Document gone = std::move(document); }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["items"] = static_cast<double>(items);
    memory.Report(state);
}
BENCHMARK(BM_HtmlParseHeadlinePage)->Unit(benchmark::kMillisecond);

void BM_HtmlLayOutHeadlinePage(benchmark::State& state) {
    const std::string& page = HeadlinePage();
    const html::Document document = html::Parse(page);
    FixedMeasurer measurer;
    html::LayoutOptions options;
    options.width = 760;
    MemoryFigures memory;
    size_t fragments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MemoryFigures::ReleaseFreed();
        memory.Start();
        state.ResumeTiming();
        html::Layout layout = html::LayOut(document, measurer, options);
        benchmark::DoNotOptimize(layout);
        state.PauseTiming();
        memory.Stop();
        fragments = layout.fragments.size();
        { html::Layout gone = std::move(layout); }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["fragments"] = static_cast<double>(fragments);
    memory.Report(state);
}
BENCHMARK(BM_HtmlLayOutHeadlinePage)->Unit(benchmark::kMillisecond);

}  // namespace
