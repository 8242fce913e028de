// A view is a function from a request and its context to a result: the page
// file it wrote, the text lines it produced and the messages it has for the
// user, in order. Nothing in the engine shows anything itself, and nothing
// waits for a user.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/String.h"
#include "news/FeedCache.h"
#include "news/SourcesFile.h"

// What lives between commands. The views' owner keeps it, hands it in with
// each context and takes it back from each result.
struct ViewState {
    // The search pager's two link forms take turns, also from one search to
    // the next.
    bool pagerToggle = false;
    // The weather records of the last lookups: time, temperature, weather and
    // wind of up to four records.
    CString weather[4][4];
};

struct ViewContext {
    // Where page files go, ending in a separator.
    CString outputDir;
    // How many items a search gathers; read from the profile once a command.
    int newsCount = 10;
    ViewState state;
    // Today's sources; without a file (null) every view cuts its page.
    std::shared_ptr<const SourcesFile> sources;
    // Each source's last good document; null for none.
    FeedCache* cache = nullptr;
    // Seconds since 1970 (UTC), for the cache's ages.
    long long now = 0;

    // The section of the file that stands in for a view; null when the
    // view keeps cutting its page.
    const SourceSection* SectionOf(const std::string& name) const;
};

// The lines under the main pane that a view wrote; a line left empty here is
// left as it stands.
struct CityLines {
    std::optional<CString> weather[4];  // lines 1 to 4
    std::optional<CString> areaCode;
};

struct ViewResult {
    // The page file written (its full path); empty when the view writes none.
    CString pageFile;
    CityLines lines;
    // For the user, first to last.
    std::vector<CString> messages;
    ViewState state;
};

// Runs view. When the memory left cannot hold what it builds (a large page in
// a 32-bit process), the result holds only the message that says so, and
// state as it was: page files are written whole or not at all, so the
// earlier ones stay.
ViewResult GuardedView(const std::function<ViewResult()>& view, const ViewState& state);
extern const char kOutOfMemoryMessage[];
