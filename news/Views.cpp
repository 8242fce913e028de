#include "news/Views.h"

#include <new>
#include <string>
#include <utility>

#include "news/NewsGrabber.h"
#include "news/RegionData.h"
#include "news/SourceViews.h"

namespace {

// Runs build on a grabber made for context and returns what it collected.
template <typename Build>
ViewResult RunPageView(const ViewContext& context, Build build) {
    CNewsGrabber grabber(context);
    build(grabber);
    return grabber.TakeResult();
}

}  // namespace

ViewResult GuardedView(const std::function<ViewResult()>& view, const ViewState& state) {
    try {
        return view();
    } catch (const std::bad_alloc&) {
        ViewResult result;
        result.state = state;
        result.messages.push_back(kOutOfMemoryMessage);
        return result;
    }
}

const SourceSection* ViewContext::SectionOf(const std::string& name) const {
    if (!sources) return nullptr;
    const SourceSection* section = sources->Find(name);
    return section && section->present ? section : nullptr;
}

ViewResult HeadlineView(const ViewContext& context) {
    if (const SourceSection* section = context.SectionOf("headline"))
        return FeedView(context, *section, kHeadlineFile, kHeadlinePageHeader, 0);
    return RunPageView(context, [](CNewsGrabber& grabber) { grabber.BuildHeadlinePage(); });
}

ViewResult CategoryView(const ViewContext& context, const CategoryRow& category) {
    if (const SourceSection* section = context.SectionOf(std::string("category.") + category.cls))
        return FeedView(context, *section, kHeadlineFile, CategoryHeader(category.title), kCategoryItemLimit);
    return CategoryView(context, CategoryAddress(category.cls, category.from), category.title);
}

ViewResult CategoryView(const ViewContext& context, const CString& url, const CString& title) {
    return RunPageView(context, [&](CNewsGrabber& grabber) { grabber.BuildCategoryPage(url, title); });
}

ViewResult PortalView(const ViewContext& context, Portal portal) {
    const PortalRow& row = PortalOf(portal);
    if (const SourceSection* section = context.SectionOf(std::string("portal.") + row.name))
        return FeedView(context, *section, kHeadlineFile, row.header, static_cast<size_t>(row.itemLimit));
    return RunPageView(context, [portal](CNewsGrabber& grabber) { grabber.BuildPortalPage(portal); });
}

ViewResult HotKeyView(const ViewContext& context) {
    if (const SourceSection* section = context.SectionOf("hotkey")) return HotKeySourceView(context, *section);
    return RunPageView(context, [](CNewsGrabber& grabber) { grabber.BuildHotKeyPage(); });
}

ViewResult SearchView(const ViewContext& context, const CString& keyword) {
    if (const SourceSection* section = context.SectionOf("search")) {
        if (section->urls.empty()) return CacheSearchView(context, keyword);
        const size_t limit = context.newsCount > 0 ? static_cast<size_t>(context.newsCount) : 0;
        ViewResult result = FeedView(context, *section, kSearchFile, CString(), limit, keyword);
        return result;
    }
    return RunPageView(context, [&](CNewsGrabber& grabber) { grabber.SearchNews(keyword); });
}

ViewResult CityView(const ViewContext& context, const CString& city) {
    // Its news, then its weather, then its area code, each lookup adding its
    // lines and messages in that order.
    ViewResult result = SearchView(context, city);
    ViewContext next = context;
    next.state = result.state;
    ViewResult weather = WeatherView(next, city);
    next.state = weather.state;
    ViewResult areaCode = AreaCodeView(next, city);
    for (int i = 0; i < 4; ++i) result.lines.weather[i] = std::move(weather.lines.weather[i]);
    result.lines.areaCode = std::move(areaCode.lines.areaCode);
    for (ViewResult* part : {&weather, &areaCode})
        result.messages.insert(result.messages.end(), part->messages.begin(), part->messages.end());
    result.state = areaCode.state;
    return result;
}

ViewResult WeatherView(const ViewContext& context, const CString& city) {
    if (const SourceSection* section = context.SectionOf("weather")) {
        ViewResult result;
        result.state = context.state;
        WeatherFromSource(context, *section, city, &result);
        return result;
    }
    return RunPageView(context, [&](CNewsGrabber& grabber) { grabber.LookupWeather(city); });
}

ViewResult AreaCodeView(const ViewContext& context, const CString& city) {
    if (context.SectionOf("areacode")) {
        ViewResult result;
        result.state = context.state;
        AreaCodeFromTable(city, &result);
        return result;
    }
    return RunPageView(context, [&](CNewsGrabber& grabber) { grabber.LookupAreaCode(city); });
}

ViewResult RegionFileView(const ViewContext& context) {
    return RunPageView(context, [](CNewsGrabber& grabber) { grabber.WritePageFile(kRegionFile, EmbeddedRegionList()); });
}
