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

}  // namespace

void CNewsGrabber::SearchNews(CString keyword) {
    CURLEncode encoder;
    const CString base = services::BaseAddress(Service::News);
    const CString first = FetchPage(base + "/ns?word=" + encoder.Encode(keyword) + "&tn=news&from=news&cl=2&rn=20&ct=1");
    CString out;
    int count = 0;
    if (m_nNewsCount > 0) {
        int position = 0;
        bool paging = false;
        for (;;) {
            const int s = first.Find(kItemStart, position);
            if (s < 0) {
                paging = true;
                break;
            }
            const int e = first.Find(kItemEnd, s);
            if (e < 0) {
                paging = true;
                break;
            }
            // From "<a href=\"" through "</nobr></font>".
            out += first.Mid(s + 17, e - s - 3);
            out += "<p>";
            ++count;
            position = e;
            if (count >= m_nNewsCount) break;
        }
        int fruitless = 0;
        while (paging && count < m_nNewsCount) {
            const bool secondForm = m_bPagerToggle;
            m_bPagerToggle = !m_bPagerToggle;
            CString link;
            if (!secondForm) {
                const int w = first.Find(kPagerFirstForm);
                if (w < 0) break;
                const int e = first.Find(">", w + 20);
                if (e < 0) break;
                link = first.Mid(w + 31, e - w - 31);
            } else {
                const int w = first.Find(kPagerSecondForm);
                if (w < 0) break;
                const int e = first.Find(">", w + 20);
                if (e < 0) break;
                link = first.Mid(w + 18, e - w - 18);
            }
            const int before = count;
            out += SearchNextPage(base + link, &count);
            fruitless = count == before ? fruitless + 1 : 0;
            if (fruitless >= kMaxFruitlessPages) break;
        }
    }
    WritePageFile(kSearchFile, out);
}

CString CNewsGrabber::SearchNextPage(CString url, int* count) {
    const CString page = FetchPage(url);
    CString collected;
    int position = 0;
    while (*count < m_nNewsCount) {
        const int s = page.Find(kItemStart, position);
        if (s < 0) break;
        const int e = page.Find(kItemEnd, s);
        if (e < 0) break;
        collected += page.Mid(s, e - s + 18);
        collected += "<p>";
        ++*count;
        position = e;
    }
    return collected;
}
