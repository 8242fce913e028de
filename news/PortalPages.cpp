#include "base/CodePage.h"
#include "news/NewsGrabber.h"
#include "news/Services.h"

namespace {

// Cuts one item at p into out and returns the next position, or -1 when a
// marker is missing (the item then adds nothing).
int CutItem(Portal portal, const CString& page, int p, CString& out) {
    switch (portal) {
        case Portal::Sina: {
            const int s = page.Find("<li><a href=", p);
            const int e = page.Find("</a></li>", s);
            if (s < 0 || e < 0) return -1;
            out += page.Mid(s + 4, e - s - 4);
            out += "<p>";
            return e;
        }
        case Portal::Tencent: {
            const int a = page.Find("<a href=", p);
            const int h = page.Find(".htm", a);
            const int c = page.Find("</a>", a);
            if (a < 0 || h < 0 || c < 0) return -1;
            out += page.Mid(a, h - a + 4);
            out += " target=\"_blank\"";
            out += page.Mid(h + 4, c - h);
            out += "<p>";
            return c;
        }
        case Portal::Phoenix: {
            const int a = page.Find("<a href=", p);
            const int c = page.Find("</a>", a);
            if (a < 0 || c < 0) return -1;
            out += page.Mid(a, c - a);
            out += "<p>";
            return c;
        }
        case Portal::NetEase: {
            const int a = page.Find("<a href=", p);
            const int g = page.Find(">", a);
            const int c = page.Find("</a>", a);
            if (a < 0 || g < 0 || c < 0) return -1;
            out += page.Mid(a, g - a - 1);
            out += " target=\"_blank\">";
            out += page.Mid(g + 4, c - g);
            out += "<p>";
            return c;
        }
    }
    return -1;
}

}  // namespace

CString CNewsGrabber::Utf8ToAnsi(const char* text) { return codepage::Utf8ToAnsi(text); }

void CNewsGrabber::BuildPortalPage(Portal portal) {
    const PortalRow& rules = PortalOf(portal);
    CString page = FetchPage(services::BaseAddress(rules.service) + rules.path);
    if (portal == Portal::Phoenix) page = Utf8ToAnsi(page.c_str());
    CString out = rules.header;
    int p = page.Find(rules.blockMarker);
    if (portal == Portal::Phoenix) p = page.Find("<a href=", p);
    for (int items = 0; p >= 0 && items < rules.itemLimit; ++items) p = CutItem(portal, page, p, out);
    WritePageFile(kHeadlineFile, out);
}
