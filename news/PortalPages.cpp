#include "base/CodePage.h"
#include "news/NewsGrabber.h"
#include "news/Services.h"

namespace {

struct PortalRules {
    Service service;
    const char* path;
    const char* header;
    const char* blockMarker;
    int itemLimit;
};

const PortalRules& RulesOf(Portal portal) {
    static const PortalRules kSina = {Service::Sina, "", "<p><font size=\"3\" color=\"red\">新浪头条新闻</font></p>",
                                      "<!--每行不超过25.5个字-->", 16};
    static const PortalRules kTencent = {Service::Tencent, "", "<p><font size=\"3\" color=\"red\">腾迅头条新闻</font></p>",
                                         "<div id=\"NewsInfo\">", 31};
    static const PortalRules kPhoenix = {Service::Phoenix, "", "<p><font size=\"3\" color=\"red\">凤凰头条新闻</font></p>",
                                         "<!-- snapshots www:start -->", 16};
    static const PortalRules kNetEase = {Service::NetEase, "/", "", "<h3 class=\"main-title\">", 20};
    switch (portal) {
        case Portal::Tencent: return kTencent;
        case Portal::Phoenix: return kPhoenix;
        case Portal::NetEase: return kNetEase;
        case Portal::Sina: break;
    }
    return kSina;
}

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
    const PortalRules& rules = RulesOf(portal);
    CString page = FetchPage(services::BaseAddress(rules.service) + rules.path);
    if (portal == Portal::Phoenix) page = Utf8ToAnsi(page.c_str());
    CString out = rules.header;
    int p = page.Find(rules.blockMarker);
    if (portal == Portal::Phoenix) p = page.Find("<a href=", p);
    for (int items = 0; p >= 0 && items < rules.itemLimit; ++items) p = CutItem(portal, page, p, out);
    WritePageFile(kHeadlineFile, out);
}
