// The downloader and page builder behind every view of the program: it
// downloads one service page, cuts fragments out of it at fixed markers and
// writes them into a small local HTML file in the output directory.
#pragma once

#include "base/File.h"
#include "base/String.h"
#include "news/Catalog.h"
#include "news/Display.h"

// The headline page's text cut out of a page text.
CString CutHeadlinePage(const CString& page);
// The same text written as the file at path while it is cut (the download
// left out, for measuring). False, with *error set, when it could not be
// written; the old file then stays.
bool WriteHeadlinePage(const CString& page, const CString& path, CString* error);

// The news service's address of a category's latest news.
CString CategoryAddress(const CString& cls, const char* from = "tab");

// Tells the user that the file at path could not be written, and why.
void ReportWriteFailure(const CString& path, const CString& error);

// The stored news count: REG_BINARY, four bytes, least significant first.
int ReadNewsCount();
bool WriteNewsCount(unsigned int count);

class CNewsGrabber {
public:
    CNewsGrabber();
    CNewsGrabber(const CNewsGrabber&) = delete;
    CNewsGrabber& operator=(const CNewsGrabber&) = delete;

    void SetOutputDir(const CString& dir) { m_strOutputDir = dir; }
    void SetNewsCount(int count) { m_nNewsCount = count; }
    int GetNewsCount() const { return m_nNewsCount; }

    // Downloads url and returns its page text: the body read line by line,
    // carriage returns dropped, each piece of at most 1023 bytes cut at its
    // first zero byte. After a failure (a body longer than kMaxBodyBytes
    // among them) the user is told and the text is empty. A body that the
    // memory cannot hold throws std::bad_alloc.
    CString FetchPage(const CString& url);
    // Writes text as the file name in the output directory. A failure is
    // reported to the user and leaves any earlier file whole.
    bool WritePageFile(const CString& name, const CString& text);

    // Page builders; each writes its page file.
    void BuildHeadlinePage();
    void BuildCategoryPage(CString url, CString title);
    // One of the thirteen categories: its address and title.
    void BuildCategoryPage(const CategoryRow& category);
    void BuildHotKeyPage();
    void BuildPortalPage(Portal portal);

    // Region list: fills list with the cities of the region key.
    void FillCityList(ICityList& list, CString key);

    // City information shown as text lines.
    void LookupWeather(CString city, ITextLine* line1, ITextLine* line2, ITextLine* line3, ITextLine* line4);
    void LookupAreaCode(CString city, ITextLine* line);

    // News search into "OutHtml.html".
    void SearchNews(CString keyword);
    CString SearchNextPage(CString url, int* count);

    static CString Utf8ToAnsi(const char* text);

    // Read-only views for tests and the command-line tool.
    const CStringArray& Cities() const { return m_cities; }
    const CString& WeatherField(int record, int field) const { return m_weather[record][field]; }
    bool PagerToggle() const { return m_bPagerToggle; }

private:
    CStdioFile m_listFile;
    CStringArray m_cities;
    CString m_weather[4][4];
    bool m_bPagerToggle = false;
    int m_nNewsCount = 10;
    CString m_strOutputDir;
};

// Page file names.
extern const char kHeadlineFile[];  // "SearchTopNewshtml.html"
extern const char kSearchFile[];    // "OutHtml.html"
extern const char kHotKeyFile[];    // "HotKey.html"
extern const char kRegionFile[];    // "chinaaddress.txt"
