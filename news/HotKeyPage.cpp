#include "news/NewsGrabber.h"
#include "news/Services.h"

namespace {

const int kKeywordLimit = 31;

}  // namespace

void CNewsGrabber::BuildHotKeyPage() {
    const CString page = FetchPage(services::BaseAddress(Service::HotSearch) + "/buzz.php?p=top10");
    CString out = "<marquee onmousemove=\"stop()\" onmouseout=\"start()\" scrollamount=3>";
    int position = 0;
    for (int items = 0; items < kKeywordLimit; ++items) {
        const int cell = page.Find("<td class=\"key\"><a href=", position);
        if (cell < 0) break;
        const int tagEnd = page.Find("_blank\">", cell);
        if (tagEnd < 0) break;
        const int textStart = tagEnd + 8;
        const int textEnd = page.Find("<", textStart);
        if (textEnd < 0) break;
        // The anchor's opening tag begins 16 bytes in, after the cell tag.
        out += page.Mid(cell + 16, textStart - cell - 16);
        out += "<font size=2 color=red>";
        out += page.Mid(textStart, textEnd - textStart);
        out += "</FONT></a>    ";
        position = textEnd;
    }
    out += "</marquee>";
    WritePageFile(kHotKeyFile, out);
}
