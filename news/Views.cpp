#include "news/Views.h"

#include <new>

#include "news/NewsGrabber.h"
#include "news/RegionData.h"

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

ViewResult HeadlineView(const ViewContext& context) {
    return RunPageView(context, [](CNewsGrabber& grabber) { grabber.BuildHeadlinePage(); });
}

ViewResult CategoryView(const ViewContext& context, const CategoryRow& category) {
    return CategoryView(context, CategoryAddress(category.cls, category.from), category.title);
}

ViewResult CategoryView(const ViewContext& context, const CString& url, const CString& title) {
    return RunPageView(context, [&](CNewsGrabber& grabber) { grabber.BuildCategoryPage(url, title); });
}

ViewResult PortalView(const ViewContext& context, Portal portal) {
    return RunPageView(context, [portal](CNewsGrabber& grabber) { grabber.BuildPortalPage(portal); });
}

ViewResult HotKeyView(const ViewContext& context) {
    return RunPageView(context, [](CNewsGrabber& grabber) { grabber.BuildHotKeyPage(); });
}

ViewResult SearchView(const ViewContext& context, const CString& keyword) {
    return RunPageView(context, [&](CNewsGrabber& grabber) { grabber.SearchNews(keyword); });
}

ViewResult CityView(const ViewContext& context, const CString& city) {
    // Each lookup gets its own copy of the name, byte for byte.
    return RunPageView(context, [&](CNewsGrabber& grabber) {
        grabber.SearchNews(city);
        grabber.LookupWeather(city);
        grabber.LookupAreaCode(city);
    });
}

ViewResult WeatherView(const ViewContext& context, const CString& city) {
    return RunPageView(context, [&](CNewsGrabber& grabber) { grabber.LookupWeather(city); });
}

ViewResult AreaCodeView(const ViewContext& context, const CString& city) {
    return RunPageView(context, [&](CNewsGrabber& grabber) { grabber.LookupAreaCode(city); });
}

ViewResult RegionFileView(const ViewContext& context) {
    return RunPageView(context, [](CNewsGrabber& grabber) { grabber.WritePageFile(kRegionFile, EmbeddedRegionList()); });
}
