#include "news/NewsGrabber.h"
#include "news/Services.h"

CString CutHeadlinePage(const CString& page) {
    CString out = "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>";
    // Every page is cut at most once into its output: room for all of it
    // spares the copies of a growing string.
    out.Reserve(out.GetLength() + page.GetLength() + page.GetLength() / 8);
    int position = 0;
    for (;;) {
        const int bullet = page.Find("<li> &#8226;", position);
        if (bullet < 0) break;
        const int link = page.Find("<a href=\"http://", bullet);
        if (link < 0) break;
        const int end = page.Find("</span>", link);
        if (end < 0) break;
        // Through "</span>" and the five bytes after it.
        out.AppendMid(page, link, end - link + 12);
        out += "<p>";
        position = end;
    }
    return out;
}

void CNewsGrabber::BuildHeadlinePage() {
    const CString page = FetchPage(services::BaseAddress(Service::News) + "/n?bypass=lamp&m=other&v=headline&pn=1");
    WritePageFile(kHeadlineFile, CutHeadlinePage(page));
}
