#include "news/NewsGrabber.h"
#include "news/Services.h"
#include "search/URLEncode.h"

namespace {

const char kItemStart[] = "<td class=\"text\"><a href=\"";
const char kItemEnd[] = "</nobr></font><br>";
const char kPagerFirstForm[] = "<div class=\"pg\">1&nbsp;";
const char kPagerSecondForm[] = "</a>&nbsp;<a href=/ns?";

// Followed pages that add nothing in a row before the search gives up. The
// pager only ever offers two links, so after two empty pages in a row
// nothing new can come.
const int kMaxFruitlessPages = 2;

// Cuts the items of one result page into out, until the news count is
// reached: each from skip bytes past its start through tail bytes past its
// end, then "<p>".
void CutItems(const CString& page, int skip, int tail, int limit, int* count, CString& out) {
    int position = 0;
    while (*count < limit) {
        const int s = page.Find(kItemStart, position);
        if (s < 0) break;
        const int e = page.Find(kItemEnd, s);
        if (e < 0) break;
        out += page.Mid(s + skip, e + tail - s - skip);
        out += "<p>";
        ++*count;
        position = e;
    }
}

}  // namespace

void CNewsGrabber::SearchNews(CString keyword) {
    CURLEncode encoder;
    const CString base = services::BaseAddress(Service::News);
    const CString first = FetchPage(base + "/ns?word=" + encoder.Encode(keyword) + "&tn=news&from=news&cl=2&rn=20&ct=1");
    CString out;
    int count = 0;
    // The first page's items from "<a href=\"" through "</nobr></font>".
    CutItems(first, 17, 14, m_nNewsCount, &count, out);
    int fruitless = 0;
    while (count < m_nNewsCount && fruitless < kMaxFruitlessPages) {
        // The pager's two link forms take turns, also from one search to the next.
        const bool secondForm = m_result.state.pagerToggle;
        m_result.state.pagerToggle = !m_result.state.pagerToggle;
        const int w = first.Find(secondForm ? kPagerSecondForm : kPagerFirstForm);
        if (w < 0) break;
        const int e = first.Find(">", w + 20);
        if (e < 0) break;
        const int skip = secondForm ? 18 : 31;
        const int before = count;
        out += SearchNextPage(base + first.Mid(w + skip, e - w - skip), &count);
        fruitless = count == before ? fruitless + 1 : 0;
    }
    WritePageFile(kSearchFile, out);
}

CString CNewsGrabber::SearchNextPage(CString url, int* count) {
    const CString page = FetchPage(url);
    CString collected;
    // A followed page's items whole, through "</nobr></font><br>".
    CutItems(page, 0, 18, m_nNewsCount, count, collected);
    return collected;
}
