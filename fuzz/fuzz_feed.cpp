// The feed reader on any bytes, under each way of choosing the charset, and
// the page written from what it read. Checks the invariants that must hold
// whatever the input: the status fits the items, every link is http(s) and
// every text is plain (no '<' that starts a tag in text that carried markup
// is checked by the page's escaping: no raw '<' outside the markup).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Charset.h"
#include "feed/FeedMerge.h"
#include "feed/FeedPage.h"
#include "feed/ReadFeed.h"

namespace {

constexpr const char* kLabels[] = {"", "utf-8", "gbk", "gb18030", "big5", "utf-16le", "iso-8859-1"};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the HTTP charset and the override.
    FeedReadOptions options;
    options.httpCharset = kLabels[data[0] % 7];
    options.charsetOverride = kLabels[(data[0] / 7) % 7];
    options.baseUrl = "http://fuzz.example/dir/feed.xml";
    const Feed feed = ReadFeed(reinterpret_cast<const char*>(data) + 1, size - 1, options);
    const bool hasItems = !feed.items.empty();
    if (hasItems != (feed.status == FeedStatus::Complete || feed.status == FeedStatus::Partial)) std::abort();
    for (const FeedItem& item : feed.items) {
        const std::string link(item.link());
        if (!link.empty() && !StartsWith(link, "http://") && !StartsWith(link, "https://")) std::abort();
        for (const std::string_view text : {item.title(), item.link(), item.description(), item.source()})
            if (!charset::IsValidUtf8(text.data(), text.size())) std::abort();
    }
    FeedPageLayout layout;
    layout.header = "<p>h</p>";
    const std::vector<FeedItem> merged = MergeFeeds({feed.items, feed.items});
    const CString page = FeedPageText(layout, merged);
    // Every '<' in the page opens one of the page's own tags.
    for (int at = page.Find('<'); at >= 0; at = page.Find('<', at + 1)) {
        const std::string rest = page.str().substr(static_cast<size_t>(at), 8);
        if (!StartsWith(rest, "<a href") && !StartsWith(rest, "</a>") && !StartsWith(rest, "<p>") &&
            !StartsWith(rest, "</p>") && !StartsWith(rest, "<font") && !StartsWith(rest, "</font>") && !StartsWith(rest, "<!-- sav"))
            std::abort();
    }
    return 0;
}
