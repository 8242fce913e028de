// A generated 20 MB RSS feed (UTF-8, Chinese text, CDATA markup and
// entities) read into items, and the items written to a page file; the
// times such a page shows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "base/File.h"
#include "feed/FeedDate.h"
#include "feed/FeedPage.h"
#include "feed/ReadFeed.h"

namespace {

const std::string& BigFeed() {
    static const std::string feed = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\"><channel><title>\xE6\x96\xB0\xE9\x97\xBB</title>\n";
        const std::string words = "\xE4\xBB\x8A\xE6\x97\xA5\xE6\x96\xB0\xE9\x97\xBB\xE5\xA4\xB4\xE6\x9D\xA1 &amp; more &mdash; ";
        std::string description;
        for (int k = 0; k < 12; ++k) description += words;
        for (int i = 0; text.size() < 20u * 1024 * 1024; ++i) {
            const std::string n = std::to_string(i);
            text += "<item><title>" + words + n + "</title><link>http://news.test/2026/12/13/" + n +
                    ".html</link><description><![CDATA[<p>" + description + "</p><img src=\"a.png\">]]></description>"
                    "<pubDate>Sun, 13 Dec 2026 08:30:00 +0800</pubDate><source>\xE6\x96\xB0\xE5\x8D\x8E\xE7\xA4\xBE</source></item>\n";
        }
        text += "</channel></rss>\n";
        return text;
    }();
    return feed;
}

void BM_FeedRead(benchmark::State& state) {
    const std::string& bytes = BigFeed();
    FeedReadOptions options;
    options.baseUrl = "http://news.test/rss.xml";
    size_t items = 0;
    for (auto _ : state) {
        const Feed feed = ReadFeed(bytes.data(), bytes.size(), options);
        items = feed.items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FeedRead)->Unit(benchmark::kMillisecond);

void BM_FeedWritePage(benchmark::State& state) {
    const std::string& bytes = BigFeed();
    const Feed feed = ReadFeed(bytes.data(), bytes.size(), FeedReadOptions());
    char dir[32] = "/tmp/vantrel-bench-XXXXXX";
    if (!mkdtemp(dir)) return state.SkipWithError("no temporary directory");
    const CString path = CString(dir) + "/feed.html";
    FeedPageLayout layout;
    layout.header = "<p><font size=\"3\" color=\"red\">h</font></p>";
    CString error;
    for (auto _ : state)
        if (!WriteFeedPage(path, layout, feed.items, &error)) state.SkipWithError(error.c_str());
    unlink(path.c_str());
    rmdir(dir);
    state.counters["items"] = static_cast<double>(feed.items.size());
}
BENCHMARK(BM_FeedWritePage)->Unit(benchmark::kMillisecond);

// A thousand times written as a page shows them, newest first and a few
// minutes apart.
void BM_FeedPageTimes(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        out.clear();
        feed::ChinaTimeWriter times;
        for (long long k = 0; k < 1000; ++k) times.Append(1797000000 - k * 420, &out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1000));
}
BENCHMARK(BM_FeedPageTimes);

}  // namespace
