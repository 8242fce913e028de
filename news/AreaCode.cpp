#include "news/NewsGrabber.h"
#include "news/Services.h"
#include "search/URLEncode.h"

void CNewsGrabber::LookupAreaCode(CString city) {
    city += "区号";
    CURLEncode encoder;
    const CString page = FetchPage(services::BaseAddress(Service::WebSearch) + "/s?wd=" + encoder.Encode(city));
    const int p = page.Find("<span style=\"font-size:18px;\">");
    CString text = "未找到区号信息";
    if (p >= 0) {
        const int q = page.Find("</span>", p);
        text = q < 0 ? CString() : page.Mid(p + 30, q - p - 30);
    }
    m_result.lines.areaCode = text;
}
