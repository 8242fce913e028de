#include "feed/FeedPage.h"

#include <string>

#include "base/Charset.h"
#include "base/File.h"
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
    if (item.description.empty()) return item.link;
    const size_t kCharacters = 40;
    size_t end = 0;
    for (size_t count = 0; end < item.description.size() && count < kCharacters; ++count) {
        ++end;
        while (end < item.description.size() && (static_cast<unsigned char>(item.description[end]) & 0xC0) == 0x80) ++end;
    }
    return end < item.description.size() ? item.description.substr(0, end) + "..." : item.description;
}

// The items in UTF-8 markup, text escaped; converted to GBK as one run.
std::string ItemsMarkup(const FeedPageLayout& layout, const std::vector<FeedItem>& items) {
    size_t count = items.size();
    if (layout.itemLimit > 0 && layout.itemLimit < count) count = layout.itemLimit;
    std::string out;
    size_t estimate = 0;
    for (size_t k = 0; k < count; ++k) estimate += items[k].title.size() + items[k].link.size() + items[k].source.size() + 96;
    out.reserve(estimate);
    for (size_t k = 0; k < count; ++k) {
        const FeedItem& item = items[k];
        const std::string title = item.title.empty() ? StandInTitle(item) : item.title;
        if (!item.link.empty()) {
            out += "<a href=\"";
            charset::AppendHtmlEscaped(item.link, &out);
            out += "\" target=\"_blank\">";
            charset::AppendHtmlEscaped(title, &out);
            out += "</a>";
        } else {
            charset::AppendHtmlEscaped(title, &out);
        }
        if (!item.source.empty() || item.published) {
            out += " <font size=\"2\" color=\"gray\">";
            charset::AppendHtmlEscaped(item.source, &out);
            if (!item.source.empty() && item.published) out += ' ';
            if (item.published) out += feed::FormatChinaTime(*item.published);
            out += "</font>";
        }
        out += "<p>\r\n";
    }
    return out;
}

}  // namespace

CString FeedPageText(const FeedPageLayout& layout, const std::vector<FeedItem>& items) {
    CString page = kMarkOfTheWeb;
    page += layout.header;
    page += "\r\n";
    if (!layout.notice.IsEmpty()) {
        page += kNoticeStart;
        page += EscapedGbk(layout.notice);
        page += kNoticeEnd;
    }
    page += charset::Utf8ToGbkWithReferences(ItemsMarkup(layout, items));
    return page;
}

bool WriteFeedPage(const CString& path, const FeedPageLayout& layout, const std::vector<FeedItem>& items, CString* error) {
    return WriteWholeFile(path, FeedPageText(layout, items), error);
}
