#include "news/SourceViews.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/CodePage.h"
#include "base/File.h"
#include "base/FileSystem.h"
#include "feed/FeedDate.h"
#include "feed/FeedMerge.h"
#include "feed/FeedMessages.h"
#include "feed/FeedPage.h"
#include "feed/ReadFeed.h"
#include "news/AreaCodes.h"
#include "news/Catalog.h"
#include "news/CityCoordinates.h"
#include "news/HotBoard.h"
#include "news/NewsGrabber.h"
#include "news/OpenMeteo.h"
#include "news/SourceFetch.h"
#include "news/WeatherLines.h"

namespace {

const char kNotConfigured[] =
    "未配置新闻源。在 sources.ini 的这一节中加入一行 url = 新闻源的地址（RSS 或 Atom），"
    "保存后再点一次即可。您自己的 sources.ini 放在 %APPDATA%\\Vantrel\\ 下，优先于程序旁的那一份。";
const char kSearchHeader[] = "<p><font size=\"3\" color=\"red\">新闻搜索</font></p>";

std::string Utf8Of(const CString& ansi) { return codepage::AnsiToUtf8(ansi).str(); }

// The sections whose feeds the cache search reads and the refresh keeps.
std::vector<std::string> NewsSectionNames() {
    std::vector<std::string> names = {"headline"};
    for (const CategoryRow& category : kCategories) names.push_back(std::string("category.") + category.cls);
    for (const PortalRow& portal : kPortals) names.push_back(std::string("portal.") + portal.name);
    return names;
}

// What the feeds of a section gave.
struct Gathered {
    std::vector<std::vector<FeedItem>> feeds;
    bool stale = false;
    long long oldestStale = 0;
};

// A feed document worth keeping in the cache: one that gives items, or says
// it has none; not an error page served as a feed, nor one broken before
// its first item.
bool Readable(FeedStatus status) {
    return status == FeedStatus::Complete || status == FeedStatus::Partial || status == FeedStatus::Empty;
}

FeedReadOptions OptionsFor(const SourceSection& section, const std::string& charset, const std::string& address,
                           bool descriptions, const std::function<void()>& untilWritable) {
    FeedReadOptions options;
    options.beforeWriting = untilWritable;
    options.descriptions = descriptions;
    options.httpCharset = charset;
    options.charsetOverride = section.charset;
    options.baseUrl = address;
    return options;
}

// Only the cache search reads every description; a page shows one only
// for an item without a title.
Feed ReadDocument(const SourceSection& section, std::string&& body, const std::string& charset,
                  const std::string& address, bool descriptions = false,
                  const std::function<void()>& untilWritable = nullptr) {
    return ReadFeed(std::move(body), OptionsFor(section, charset, address, descriptions, untilWritable));
}

// One feed fetched and read: a new document is read once, by the check that
// decides whether the cache keeps it.
struct ReadSource {
    FetchedSource fetched;
    Feed feed;          // what is shown: the new document or the cached one
    CString refusal;    // why a new document was refused, or empty
};

ReadSource FetchFeed(const ViewContext& context, const SourceSection& section, const std::string& address) {
    ReadSource read;
    bool readNew = false;
    const DocumentCheck check = [&](std::string& body, const std::string& charset,
                                    const std::function<void()>& untilWritable) {
        read.feed = ReadDocument(section, std::move(body), charset, address, false, untilWritable);
        readNew = true;
        return Readable(read.feed.status);
    };
    read.fetched = FetchSource(address, section.refreshMinutes, context.cache, context.now, check);
    if (read.fetched.refused) read.refusal = FeedProblemMessage(read.feed.status, CString(address));
    if (read.fetched.ok && (!readNew || read.fetched.refused))
        read.feed = ReadDocument(section, std::move(read.fetched.body), read.fetched.charset, address);
    else if (!read.fetched.ok)
        read.feed = Feed();
    // The bytes are read; a large feed need not stay in memory.
    std::string().swap(read.fetched.body);
    return read;
}

void Gather(const ViewContext& context, const SourceSection& section, const std::string& keywordUtf8,
            ViewResult* result, Gathered* gathered) {
    // A search feed without hits is no fault: its page says so.
    const bool searching = !keywordUtf8.empty();
    for (const std::string& url : section.urls) {
        const std::string address = ExpandKeyword(url, keywordUtf8);
        ReadSource read = FetchFeed(context, section, address);
        for (CString& text : read.fetched.messages) result->messages.push_back(std::move(text));
        if (!read.refusal.IsEmpty()) result->messages.push_back(read.refusal);
        if (!read.fetched.ok) continue;
        const CString problem = FeedProblemMessage(read.feed.status, CString(address));
        if (!problem.IsEmpty() && !(searching && read.feed.status == FeedStatus::Empty))
            result->messages.push_back(problem);
        if (read.fetched.stale) {
            gathered->oldestStale =
                gathered->stale ? std::min(gathered->oldestStale, read.fetched.fetchedAt) : read.fetched.fetchedAt;
            gathered->stale = true;
        }
        gathered->feeds.push_back(std::move(read.feed.items));
    }
}

bool WritePage(const ViewContext& context, const char* fileName, const FeedPageLayout& layout,
               const std::vector<FeedItem>& items, ViewResult* result) {
    const CString path = context.outputDir + fileName;
    CString error;
    if (!WriteFeedPage(path, layout, items, &error)) {
        result->messages.push_back(WriteFailureMessage(path, error));
        return false;
    }
    result->pageFile = path;
    return true;
}

CString NoHitsNotice(const CString& keyword) { return "没有找到与“" + keyword + "”有关的新闻。"; }

bool Contains(std::string_view text, const std::string& keyword) { return text.find(keyword) != std::string_view::npos; }

}  // namespace

ViewResult FeedView(const ViewContext& context, const SourceSection& section, const char* fileName,
                    const CString& header, size_t limit, const CString& keyword) {
    ViewResult result;
    result.state = context.state;
    FeedPageLayout layout;
    layout.header = header;
    layout.itemLimit = limit;
    if (section.urls.empty()) {
        layout.notice = kNotConfigured;
        WritePage(context, fileName, layout, {}, &result);
        return result;
    }
    Gathered gathered;
    Gather(context, section, Utf8Of(keyword), &result, &gathered);
    // Nothing came: the last good page stays and is shown, and the messages
    // say why; without one the page has its header alone, as a cut page
    // after a failed download.
    if (gathered.feeds.empty()) {
        const CString path = context.outputDir + fileName;
        if (StampOfFile(path).exists)
            result.pageFile = path;
        else
            WritePage(context, fileName, layout, {}, &result);
        return result;
    }
    const std::vector<FeedItem> items = MergeFeeds(std::move(gathered.feeds));
    if (gathered.stale) layout.notice = StaleNotice(gathered.oldestStale);
    if (items.empty() && !keyword.IsEmpty()) layout.notice += NoHitsNotice(keyword);
    WritePage(context, fileName, layout, items, &result);
    return result;
}

ViewResult CacheSearchView(const ViewContext& context, const CString& keyword) {
    ViewResult result;
    result.state = context.state;
    const std::string wanted = Utf8Of(keyword);
    std::vector<std::vector<FeedItem>> found;
    int searched = 0;
    long long newest = 0;
    if (context.sources && context.cache) {
        std::vector<std::string> seen;
        for (const std::string& name : NewsSectionNames()) {
            const SourceSection* section = context.sources->Find(name);
            if (!section || !section->present) continue;
            for (const std::string& url : section->urls) {
                if (std::find(seen.begin(), seen.end(), url) != seen.end()) continue;
                seen.push_back(url);
                CachedDocument document;
                if (!context.cache->Load(url, &document)) continue;
                ++searched;
                newest = std::max(newest, document.fetchedAt);
                Feed feed = ReadDocument(*section, std::move(document.body), document.charset, url, true);
                std::vector<FeedItem> hits;
                for (FeedItem& item : feed.items)
                    if (Contains(item.title(), wanted) || Contains(item.description(), wanted)) hits.push_back(std::move(item));
                found.push_back(std::move(hits));
            }
        }
    }
    std::vector<FeedItem> items = MergeFeeds(std::move(found));
    FeedPageLayout layout;
    layout.header = kSearchHeader;
    layout.itemLimit = context.newsCount > 0 ? static_cast<size_t>(context.newsCount) : 0;
    CString notice = "在 " + CString(std::to_string(searched).c_str()) + " 个新闻源中搜索";
    if (searched > 0) notice += "（最近一次更新于 " + CString(feed::FormatChinaTime(newest).c_str()) + "）";
    if (items.empty()) notice += "，" + NoHitsNotice(keyword);
    layout.notice = notice;
    // A count below one gathers nothing, as the page search does.
    if (context.newsCount <= 0) items.clear();
    WritePage(context, kSearchFile, layout, items, &result);
    return result;
}

ViewResult HotKeySourceView(const ViewContext& context, const SourceSection& section, bool onlyWhenChanged) {
    ViewResult result;
    result.state = context.state;
    std::vector<HotKeyword> keywords;
    bool read = false;
    for (const std::string& url : section.urls) {
        if (section.format == "board") {
            HotBoard board;
            bool readNew = false;
            const DocumentCheck check = [&](const std::string& body, const std::string&, const std::function<void()>&) {
                board = ParseHotBoard(body);
                readNew = true;
                return board.status == HotBoardStatus::Ok;
            };
            FetchedSource fetched = FetchSource(url, section.refreshMinutes, context.cache, context.now, check);
            for (CString& text : fetched.messages) result.messages.push_back(std::move(text));
            const CString unreadable = "热搜榜的回答无法读取：" + CString(url.c_str());
            if (fetched.refused) result.messages.push_back(unreadable);
            if (!fetched.ok) continue;
            if (!readNew || fetched.refused) board = ParseHotBoard(fetched.body);
            if (board.status != HotBoardStatus::Ok) {
                if (!fetched.refused) result.messages.push_back(unreadable);
                continue;
            }
            keywords.insert(keywords.end(), board.keywords.begin(), board.keywords.end());
        } else {
            ReadSource source = FetchFeed(context, section, url);
            for (CString& text : source.fetched.messages) result.messages.push_back(std::move(text));
            if (!source.refusal.IsEmpty()) result.messages.push_back(source.refusal);
            if (!source.fetched.ok) continue;
            const CString problem = FeedProblemMessage(source.feed.status, CString(url.c_str()));
            if (!problem.IsEmpty()) result.messages.push_back(problem);
            for (const FeedItem& item : source.feed.items) keywords.push_back(HotKeyword{std::string(item.title()), std::string(item.link())});
        }
        read = true;
    }
    // Nothing readable came: the last good ticker stays.
    if (!read) return result;
    if (keywords.size() > kMostHotKeywords) keywords.resize(kMostHotKeywords);
    const CString path = context.outputDir + kHotKeyFile;
    const CString page = HotKeyPageHtml(keywords);
    if (onlyWhenChanged) {
        std::string onDisk;
        if (ReadFileBytes(path, page.str().size() + 1u, &onDisk, nullptr) && onDisk == page.str())
            return result;
    }
    CString error;
    if (WriteWholeFile(path, page, &error))
        result.pageFile = path;
    else
        result.messages.push_back(WriteFailureMessage(path, error));
    return result;
}

void WeatherFromSource(const ViewContext& context, const SourceSection& section, const CString& city, ViewResult* result) {
    std::optional<CString>(&lines)[4] = result->lines.weather;
    const auto fallback = [&lines] {
        lines[0] = CString(kNoWeatherText);
        for (int i = 1; i < 4; ++i) lines[i] = CString();
    };
    const std::optional<CityCoordinate> place = FindCityCoordinate(city);
    if (!place || section.urls.empty()) return fallback();
    std::string url = section.urls.front();
    const auto put = [&url](const char* name, double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", value);
        for (size_t at = url.find(name); at != std::string::npos; at = url.find(name)) url.replace(at, std::strlen(name), text);
    };
    put("{lat}", place->latitude);
    put("{lon}", place->longitude);
    std::optional<Forecast> forecast;
    bool readNew = false;
    const DocumentCheck check = [&](const std::string& body, const std::string&, const std::function<void()>&) {
        forecast = ParseOpenMeteo(body);
        readNew = true;
        return forecast.has_value();
    };
    FetchedSource fetched = FetchSource(url, section.refreshMinutes, context.cache, context.now, check);
    // With no forecast at all the lines say so; the download's messages too.
    for (CString& text : fetched.messages) result->messages.push_back(std::move(text));
    if (!fetched.ok)
        forecast.reset();
    else if (!readNew || fetched.refused)
        forecast = ParseOpenMeteo(fetched.body);
    if (!forecast) return fallback();
    const WeatherLineTexts texts = FormatWeatherLines(*forecast, fetched.fromCache || fetched.stale, fetched.fetchedAt, context.now);
    for (int i = 0; i < 4; ++i) lines[i] = texts.lines[i];
}

void AreaCodeFromTable(const CString& city, ViewResult* result) {
    const CString code = FindAreaCode(city);
    result->lines.areaCode = code.IsEmpty() ? CString("未找到区号信息") : code;
}

ViewResult RefreshSources(const ViewContext& context) {
    ViewResult result;
    result.state = context.state;
    if (!context.sources) return result;
    std::vector<std::string> seen;
    for (const std::string& name : NewsSectionNames()) {
        const SourceSection* section = context.sources->Find(name);
        if (!section || !section->present) continue;
        for (const std::string& url : section->urls) {
            if (std::find(seen.begin(), seen.end(), url) != seen.end()) continue;
            seen.push_back(url);
            // Quietly: a refresh that fails keeps the copy, and the next
            // click that needs it says so.
            const DocumentCheck check = [&](std::string& body, const std::string& charset,
                                            const std::function<void()>& untilWritable) {
                return Readable(ReadDocument(*section, std::move(body), charset, url, false, untilWritable).status);
            };
            FetchSource(url, section->refreshMinutes, context.cache, context.now, check);
        }
    }
    if (const SourceSection* hotkey = context.SectionOf("hotkey")) {
        ViewResult ticker = HotKeySourceView(context, *hotkey, true);
        result.pageFile = ticker.pageFile;
    }
    return result;
}
