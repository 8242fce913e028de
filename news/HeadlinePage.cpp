#include "base/PageFileWriter.h"
#include "news/NewsGrabber.h"
#include "news/Services.h"

const char kHeadlinePageHeader[] = "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>";

namespace {

// The items of the headline list, each from its link through "</span>" and
// the five bytes after it, then "<p>". Out is a CString or a CPageFileWriter.
template <typename Out>
void CutHeadlineItems(const CString& page, Out& out) {
    const int length = page.GetLength();
    int position = 0;
    for (;;) {
        const int bullet = page.Find("<li> &#8226;", position);
        if (bullet < 0) break;
        const int link = page.Find("<a href=\"http://", bullet);
        if (link < 0) break;
        const int end = page.Find("</span>", link);
        if (end < 0) break;
        const int stop = end + 12 < length ? end + 12 : length;
        out.Append(page.c_str() + link, stop - link);
        out.Append("<p>", 3);
        position = end;
    }
}

}  // namespace

CString CutHeadlinePage(const CString& page) {
    CString out = kHeadlinePageHeader;
    // Every page is cut at most once into its output: room for all of it
    // spares the copies of a growing string.
    out.Reserve(out.GetLength() + page.GetLength() + page.GetLength() / 8);
    CutHeadlineItems(page, out);
    return out;
}

bool WriteHeadlinePage(const CString& page, const CString& path, CString* error) {
    // Streamed: the headline list has no item limit, so its page can be as
    // large as the download, and is written while it is cut.
    CPageFileWriter file(path, sizeof kHeadlinePageHeader + static_cast<size_t>(page.GetLength()));
    file.Append(kHeadlinePageHeader);
    CutHeadlineItems(page, file);
    return file.Commit(error);
}

void CNewsGrabber::BuildHeadlinePage() {
    const CString page = FetchPage(services::BaseAddress(Service::News) + "/n?bypass=lamp&m=other&v=headline&pn=1");
    const CString path = m_strOutputDir + kHeadlineFile;
    CString error;
    if (WriteHeadlinePage(page, path, &error))
        m_result.pageFile = path;
    else
        Report(WriteFailureMessage(path, error));
}
