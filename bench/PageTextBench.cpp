// The page-text builder on 20 MB of each page shape, fed in the download's
// chunks: lines ending in LF, short CR LF lines like a portal's home page,
// and long lines with zero bytes in them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "news/PageText.h"

namespace {

const size_t kPageSize = 20u << 20;
const size_t kChunk = 256u << 10;  // what one read of the native download hands over

std::string LfLines() {
    std::string page;
    for (int i = 0; page.size() < kPageSize; ++i)
        page += "<p>\xB5\xDA" + std::to_string(1000000 + i) +
                "\xB6\xCE\xA3\xBA\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xD3\xC3\xD3\xDA\xB2\xE2\xCA\xD4\xB4\xF3\xD2\xB3\xC3\xE6"
                "\xCF\xC2\xD4\xD8\xB5\xC4\xB6\xCE\xC2\xE4\xA1\xA3</p>\n";
    page.resize(kPageSize);
    return page;
}

// Indented markup lines of 2 to about 110 bytes, every one ending in CR LF.
std::string CrLfLines() {
    std::string page;
    for (int i = 0; page.size() < kPageSize; ++i) {
        switch (i % 4) {
        case 0: page += "\t\t<li><a href=\"http://news.test/c/2026-12-12/" + std::to_string(i) +
                        ".shtml\" target=\"_blank\">\xBD\xF1\xC8\xD5\xD0\xC2\xCE\xC5</a></li>\r\n"; break;
        case 1: page += "\t</ul>\r\n"; break;
        case 2: page += "\r\n"; break;
        default: page += "\t<ul class=\"list" + std::to_string(i % 7) + "\">\r\n"; break;
        }
    }
    page.resize(kPageSize);
    return page;
}

// Lines of about 5000 bytes, each with a few zero bytes (scripts and
// binary leftovers that some servers send).
std::string LinesWithZeroBytes() {
    std::string page;
    std::string line;
    for (int i = 0; page.size() < kPageSize; ++i) {
        line.assign(5000 + i % 300, 'a' + i % 26);
        for (size_t at = 700 + i % 50; at < line.size(); at += 1500) line[at] = '\0';
        page += line;
        page += '\n';
    }
    page.resize(kPageSize);
    return page;
}

void BuildPage(benchmark::State& state, const std::string& page) {
    for (auto _ : state) {
        CPageTextBuilder builder;
        builder.Expect(page.size());
        for (size_t at = 0; at < page.size(); at += kChunk)
            builder.Append(page.data() + at, std::min(kChunk, page.size() - at));
        benchmark::DoNotOptimize(builder.Text().GetLength());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

void BM_PageTextLfLines(benchmark::State& state) {
    static const std::string page = LfLines();
    BuildPage(state, page);
}

void BM_PageTextCrLfLines(benchmark::State& state) {
    static const std::string page = CrLfLines();
    BuildPage(state, page);
}

void BM_PageTextLongLinesWithZeroBytes(benchmark::State& state) {
    static const std::string page = LinesWithZeroBytes();
    BuildPage(state, page);
}

}  // namespace

BENCHMARK(BM_PageTextLfLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageTextCrLfLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageTextLongLinesWithZeroBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
