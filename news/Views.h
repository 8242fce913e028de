// Every view of the program, each a function of its request and context
// (news/View.h). The window runs them on its task runner, the command-line
// tool directly.
#pragma once

#include "base/String.h"
#include "news/Catalog.h"
#include "news/View.h"

// The headline list into "SearchTopNewshtml.html".
ViewResult HeadlineView(const ViewContext& context);
// One of the thirteen categories into "SearchTopNewshtml.html".
ViewResult CategoryView(const ViewContext& context, const CategoryRow& category);
// Any category address, titled with title.
ViewResult CategoryView(const ViewContext& context, const CString& url, const CString& title);
// A portal's headlines into "SearchTopNewshtml.html".
ViewResult PortalView(const ViewContext& context, Portal portal);
// The hot keywords' ticker into "HotKey.html".
ViewResult HotKeyView(const ViewContext& context);
// The news search for keyword into "OutHtml.html".
ViewResult SearchView(const ViewContext& context, const CString& keyword);
// A city: its news (the search for its name), then its weather and area code.
ViewResult CityView(const ViewContext& context, const CString& city);
// The weather lines alone, and the area-code line alone.
ViewResult WeatherView(const ViewContext& context, const CString& city);
ViewResult AreaCodeView(const ViewContext& context, const CString& city);
// The region list file "chinaaddress.txt" from the embedded list.
ViewResult RegionFileView(const ViewContext& context);

