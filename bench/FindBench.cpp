// Find over a 4 MB page against one glibc memmem pass over the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "base/String.h"

namespace {

// Mostly GBK text (kind == 0) or mostly ASCII markup (kind == 1), with the
// marker only at the very end, so both searches cross the whole page.
CString MakePage(int kind) {
    std::string page;
    page.reserve(4 << 20);
    const std::string chinese = "\xD0\xC2\xCE\xC5\xB1\xB1\xBE\xA9\xC9\xCF\xBA\xA3\xCC\xEC\xC6\xF8 ";  // 新闻北京上海天气
    const std::string markup = "<div class=\"item\"><a href=\"http://news.test/a.html\">x</a></div>\n";
    while (page.size() < (4u << 20)) page += kind == 0 ? chinese + chinese + chinese + "<p>" : markup;
    page += "<!--50\xCC\xF5\xD7\xEE\xD0\xC2\xD0\xC2\xCE\xC5";
    return CString(page);
}

const char kMarker[] = "<!--50\xCC\xF5\xD7\xEE\xD0\xC2\xD0\xC2\xCE\xC5";

void BM_Find(benchmark::State& state) {
    const CString page = MakePage(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(page.Find(kMarker));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.GetLength());
}

void BM_Memmem(benchmark::State& state) {
    const CString page = MakePage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(page.c_str(), static_cast<size_t>(page.GetLength()), kMarker, std::strlen(kMarker)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.GetLength());
}

}  // namespace

BENCHMARK(BM_Find)->Arg(0)->Arg(1)->ArgNames({"ascii"});
BENCHMARK(BM_Memmem)->Arg(0)->Arg(1)->ArgNames({"ascii"});
