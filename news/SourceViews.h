// The views that today's sources stand in for, when the sources file has a
// section for them: news feeds, the weather service, the area-code table and
// the hot-search board. Each writes the page file of the view it stands in
// for, in its layout.
#pragma once

#include <cstddef>

#include "base/String.h"
#include "news/SourcesFile.h"
#include "news/View.h"

// A news page from the section's feeds (its title header, at most limit
// items, 0 for all); with no url in the section, the page that says none is
// configured and how to add one. keyword stands for {kw} in the addresses.
ViewResult FeedView(const ViewContext& context, const SourceSection& section, const char* fileName,
                    const CString& header, size_t limit, const CString& keyword = CString());
// The keyword search over every item the cache holds, newest first, up to
// the news count.
ViewResult CacheSearchView(const ViewContext& context, const CString& keyword);
// The ticker from the board's answer or a feed's titles. With onlyWhenChanged
// a page equal to the one on disk is left alone and no page is returned, so
// the pane does not reload (and restart its marquee) for the same board.
ViewResult HotKeySourceView(const ViewContext& context, const SourceSection& section, bool onlyWhenChanged = false);
// The weather lines from the forecast service; the area-code line from the
// table. Both add their lines to result.
void WeatherFromSource(const ViewContext& context, const SourceSection& section, const CString& city, ViewResult* result);
void AreaCodeFromTable(const CString& city, ViewResult* result);
// Fetches every configured news feed and the board into the cache, for the
// refresh behind the user's clicks; the ticker's page only when the board
// brought other keywords.
ViewResult RefreshSources(const ViewContext& context);
