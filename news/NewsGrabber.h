// The page engine behind the page views: it downloads one service page, cuts
// fragments out of it at fixed markers and writes them into a small local
// HTML file in the output directory.
#pragma once

#include <utility>

#include "base/String.h"
#include "news/Catalog.h"
#include "news/Display.h"
#include "news/View.h"

// The headline page's text cut out of a page text.
CString CutHeadlinePage(const CString& page);
// The same text written as the file at path while it is cut (the download
// left out, for measuring). False, with *error set, when it could not be
// written; the old file then stays.
bool WriteHeadlinePage(const CString& page, const CString& path, CString* error);

// The headline page's header, a category page's header and how many items
// a category page shows.
extern const char kHeadlinePageHeader[];
CString CategoryHeader(const CString& title);
extern const int kCategoryItemLimit;

// The news service's address of a category's latest news.
CString CategoryAddress(const CString& cls, const char* from = "tab");

// The message for a page file at path that could not be written, and why.
CString WriteFailureMessage(const CString& path, const CString& error);

// The stored news count: REG_BINARY, four bytes, least significant first.
int ReadNewsCount();
bool WriteNewsCount(unsigned int count);
// Stores the default count when none is stored yet (the first start).
void EnsureStoredNewsCount();

// The downloads and page files of one view: made for one request from its
// context, it collects what the view has for the window (its page file,
// lines and messages) in its result, and holds nothing after it.
class CNewsGrabber {
public:
    explicit CNewsGrabber(const ViewContext& context);
    CNewsGrabber(const CNewsGrabber&) = delete;
    CNewsGrabber& operator=(const CNewsGrabber&) = delete;

    // Downloads url and returns its page text: the body read line by line,
    // carriage returns dropped, each piece of at most 1023 bytes cut at its
    // first zero byte. After a failure (a body longer than kMaxBodyBytes
    // among them) the result holds the messages and the text is empty. A
    // body that the memory cannot hold throws std::bad_alloc.
    CString FetchPage(const CString& url);
    // Writes text as the file name in the output directory and makes it the
    // result's page file. A failure is reported and leaves any earlier file
    // whole.
    bool WritePageFile(const CString& name, const CString& text);
    // Adds a message for the user.
    void Report(const CString& text) { m_result.messages.push_back(text); }

    // Page builders; each writes its page file.
    void BuildHeadlinePage();
    void BuildCategoryPage(CString url, CString title);
    void BuildHotKeyPage();
    void BuildPortalPage(Portal portal);

    // City information as the result's text lines.
    void LookupWeather(CString city);
    void LookupAreaCode(CString city);

    // News search into "OutHtml.html".
    void SearchNews(CString keyword);
    CString SearchNextPage(CString url, int* count);

    static CString Utf8ToAnsi(const char* text);

    const ViewResult& Result() const { return m_result; }
    ViewResult TakeResult() { return std::move(m_result); }

private:
    CString m_strOutputDir;
    int m_nNewsCount;
    ViewResult m_result;
};

// Fills list with the cities of the region key from the region list file in
// outputDir; a file that cannot be opened leaves the list empty.
void FillCityList(const CString& outputDir, const CString& key, ICityList& list);

// Page file names.
extern const char kHeadlineFile[];  // "SearchTopNewshtml.html"
extern const char kSearchFile[];    // "OutHtml.html"
extern const char kHotKeyFile[];    // "HotKey.html"
extern const char kRegionFile[];    // "chinaaddress.txt"
