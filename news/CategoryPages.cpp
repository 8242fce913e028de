#include "news/NewsGrabber.h"
#include "news/Services.h"

const int kCategoryItemLimit = 50;

CString CategoryHeader(const CString& title) { return "<p><font size=\"3\" color=\"red\">" + title + "</font></p>"; }

void CNewsGrabber::BuildCategoryPage(CString url, CString title) {
    const CString page = FetchPage(url);
    CString out = CategoryHeader(title);
    int position = page.Find("<!--50条最新新闻");
    for (int items = 0; position >= 0 && items < kCategoryItemLimit; ++items) {
        const int link = page.Find("<a href=\"http://", position);
        if (link < 0) break;
        const int end = page.Find("</a>", link);
        if (end < 0) break;
        out += page.Mid(link, end - link);
        out += "<p>";
        position = end;
    }
    WritePageFile(kHeadlineFile, out);
}

CString CategoryAddress(const CString& cls, const char* from) {
    return services::BaseAddress(Service::News) + "/n?cmd=4&class=" + cls + "&pn=1&from=" + from;
}
