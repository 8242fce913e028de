#include "feed/FeedPage.h"

#include <string>
#include <string_view>

#include "base/Charset.h"
#include "base/File.h"
#include "base/Memory.h"
#include "base/Prefetch.h"
#include "feed/FeedDate.h"

namespace {

const char kMarkOfTheWeb[] = "<!-- saved from url=(0014)about:internet -->\r\n";
const char kNoticeStart[] = "<p><font size=\"2\" color=\"#C00000\">";
const char kNoticeEnd[] = "</font></p>\r\n";

// The program's own GBK text with & < > " escaped; GBK's trail bytes are
// never one of them.
CString EscapedGbk(const CString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()) + 16);
    for (const char c : text.str()) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return CString(std::move(out));
}

// What stands for a missing title: the start of the description (whole
// characters), else the link.
std::string StandInTitle(const FeedItem& item) {
    const std::string_view description = item.description();
    if (description.empty()) return std::string(item.link());
    const size_t kCharacters = 40;
    size_t end = 0;
    for (size_t count = 0; end < description.size() && count < kCharacters; ++count) {
        ++end;
        while (end < description.size() && (static_cast<unsigned char>(description[end]) & 0xC0) == 0x80) ++end;
    }
    return end < description.size() ? std::string(description.substr(0, end)) + "..." : std::string(description);
}

// The item's markup, in code page 936: the markup's own text and the time
// are ASCII, which the code page leaves as it is. An item's texts are
// well-formed UTF-8.
void AppendItemMarkup(const FeedItem& item, feed::ChinaTimeWriter* times, std::string* out) {
    std::string standIn;
    const std::string_view title = item.title().empty() ? std::string_view(standIn = StandInTitle(item)) : item.title();
    if (!item.link().empty()) {
        *out += "<a href=\"";
        charset::AppendWellFormedGbkHtml(item.link(), out);
        *out += "\" target=\"_blank\">";
        charset::AppendWellFormedGbkHtml(title, out);
        *out += "</a>";
    } else {
        charset::AppendWellFormedGbkHtml(title, out);
    }
    if (!item.source().empty() || item.published()) {
        *out += " <font size=\"2\" color=\"gray\">";
        charset::AppendWellFormedGbkHtml(item.source(), out);
        if (!item.source().empty() && item.published()) *out += ' ';
        if (item.published()) times->Append(*item.published(), out);  // digits only
        *out += "</font>";
    }
    *out += "<p>\r\n";
}

size_t ShownCount(const FeedPageLayout& layout, const std::vector<FeedItem>& items) {
    return layout.itemLimit > 0 && layout.itemLimit < items.size() ? layout.itemLimit : items.size();
}

// About the page's length, to reserve room for it.
size_t PageEstimate(const FeedPageLayout& layout, const std::vector<FeedItem>& items) {
    size_t estimate = static_cast<size_t>(layout.header.GetLength() + layout.notice.GetLength()) + 256;
    for (size_t k = 0, count = ShownCount(layout, items); k < count; ++k)
        estimate += items[k].title().size() + items[k].link().size() + items[k].source().size() + 96;
    return estimate;
}

// Hands the page's bytes to take (false stops) a run at a time: the head,
// then the items' markup a few hundred kilobytes at once, so that a large
// page is never held whole.
template <typename Take>
bool ForEachRun(const FeedPageLayout& layout, const std::vector<FeedItem>& items, Take&& take) {
    const size_t kRun = 256 * 1024;
    std::string run = kMarkOfTheWeb;
    run += layout.header.str();
    run += "\r\n";
    if (!layout.notice.IsEmpty()) {
        run += kNoticeStart;
        run += EscapedGbk(layout.notice).str();
        run += kNoticeEnd;
    }
    if (!take(std::string_view(run))) return false;
    run.clear();
    run.reserve(kRun + 4096);
    const size_t count = ShownCount(layout, items);
    // The texts of items in date order lie all over the document they were
    // read from: they are asked for some items ahead.
    const size_t kAhead = 24;
    feed::ChinaTimeWriter times;
    for (size_t k = 0; k < count; ++k) {
        if (k + kAhead < count) {
            PrefetchText(items[k + kAhead].title());
            PrefetchText(items[k + kAhead].link());
        }
        AppendItemMarkup(items[k], &times, &run);
        if (run.size() < kRun && k + 1 < count) continue;
        if (!take(std::string_view(run))) return false;
        run.clear();
    }
    return true;
}

}  // namespace

CString FeedPageText(const FeedPageLayout& layout, const std::vector<FeedItem>& items) {
    std::string page;
    page.reserve(PageEstimate(layout, items));
    AdviseLargeBuffer(page.data(), page.capacity());
    ForEachRun(layout, items, [&page](std::string_view run) {
        page.append(run);
        return true;
    });
    return CString(std::move(page));
}

bool WriteFeedPage(const CString& path, const FeedPageLayout& layout, const std::vector<FeedItem>& items, CString* error) {
    CReplacementFile file;
    return file.Open(path, PageEstimate(layout, items), error) &&
           ForEachRun(layout, items, [&](std::string_view run) { return file.Write(run.data(), run.size(), error); }) &&
           file.Commit(error);
}
