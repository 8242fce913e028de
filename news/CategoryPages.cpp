#include "news/NewsGrabber.h"
#include "news/Services.h"

namespace {

const int kCategoryItemLimit = 50;

}  // namespace

void CNewsGrabber::BuildCategoryPage(CString url, CString title) {
    const CString page = FetchPage(url);
    CString out = "<p><font size=\"3\" color=\"red\">" + title + "</font></p>";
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

void CNewsGrabber::BuildCivilNews() { BuildCategoryPage(CategoryAddress("civilnews"), "最新国内新闻"); }
void CNewsGrabber::BuildInterNews() { BuildCategoryPage(CategoryAddress("internews"), "最新国际新闻"); }
void CNewsGrabber::BuildMilitaryNews() { BuildCategoryPage(CategoryAddress("mil"), "最新军事新闻"); }
void CNewsGrabber::BuildFinanceNews() { BuildCategoryPage(CategoryAddress("finannews"), "最新财经新闻"); }
void CNewsGrabber::BuildInternetNews() { BuildCategoryPage(CategoryAddress("internet", "tabb"), "最新互联网新闻"); }
void CNewsGrabber::BuildHouseNews() { BuildCategoryPage(CategoryAddress("housenews"), "最新房产新闻"); }
void CNewsGrabber::BuildAutoNews() { BuildCategoryPage(CategoryAddress("autonews"), "最新汽车新闻"); }
void CNewsGrabber::BuildSportNews() { BuildCategoryPage(CategoryAddress("sportnews"), "最新体育新闻"); }
void CNewsGrabber::BuildEnterNews() { BuildCategoryPage(CategoryAddress("enternews"), "最新娱乐新闻"); }
void CNewsGrabber::BuildGameNews() { BuildCategoryPage(CategoryAddress("gamenews"), "最新游戏新闻"); }
void CNewsGrabber::BuildEduNews() { BuildCategoryPage(CategoryAddress("edunews"), "最新教育新闻"); }
void CNewsGrabber::BuildTechNews() { BuildCategoryPage(CategoryAddress("technnews"), "最新科技新闻"); }
void CNewsGrabber::BuildSociaNews() { BuildCategoryPage(CategoryAddress("socianews"), "最新社会新闻"); }
