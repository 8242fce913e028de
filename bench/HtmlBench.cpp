// The built-in view's model and layout of the largest page the program
// writes: the headline page of a 20 MB service page, 100,000 links.
// Besides time, the heap the step touches at its peak and what its result
// keeps, counted by the allocation hooks below.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "ui/html/HtmlDocument.h"
#include "ui/html/HtmlLayout.h"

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
    void Metrics(const html::TextStyle& style, int* ascent, int* descent) override {
        const int pixels = html::FontPixelSize(style.size) + (style.bold ? 1 : 0);
        *ascent = pixels * 4 / 5;
        *descent = pixels - *ascent;
    }
};

// The heap a step touches at its peak, and what it keeps, above what was
// in use before it.
struct HeapFigures {
    size_t before = 0;
    size_t peak = 0;
    size_t kept = 0;
    void Start() {
        before = g_inUse.load();
        g_peak.store(before);
    }
    void Stop() {
        peak = g_peak.load() - before;
        kept = g_inUse.load() - before;
    }
    void Report(benchmark::State& state) const {
        state.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
        state.counters["kept_MiB"] = static_cast<double>(kept) / kMiB;
    }
};

void BM_HtmlParseHeadlinePage(benchmark::State& state) {
    const std::string& page = HeadlinePage();
    HeapFigures heap;
    size_t items = 0;
    for (auto _ : state) {
        heap.Start();
        html::Document document = html::Parse(page);
        heap.Stop();
        items = document.items.size();
        benchmark::DoNotOptimize(document);
        state.PauseTiming();
        { html::Document gone = std::move(document); }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["items"] = static_cast<double>(items);
    heap.Report(state);
}
BENCHMARK(BM_HtmlParseHeadlinePage)->Unit(benchmark::kMillisecond);

void BM_HtmlLayOutHeadlinePage(benchmark::State& state) {
    const std::string& page = HeadlinePage();
    const html::Document document = html::Parse(page);
    FixedMeasurer measurer;
    html::LayoutOptions options;
    options.width = 760;
    HeapFigures heap;
    size_t fragments = 0;
    for (auto _ : state) {
        heap.Start();
        html::Layout layout = html::LayOut(document, measurer, options);
        heap.Stop();
        fragments = layout.fragments.size();
        benchmark::DoNotOptimize(layout);
        state.PauseTiming();
        { html::Layout gone = std::move(layout); }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["fragments"] = static_cast<double>(fragments);
    heap.Report(state);
}
BENCHMARK(BM_HtmlLayOutHeadlinePage)->Unit(benchmark::kMillisecond);

}  // namespace
