#include <cstring>

#include "news/NewsGrabber.h"
#include "news/Services.h"
#include "search/URLEncode.h"

namespace {

const char kTimeMarker[] = "<strong class=\"altime_special\">";
const char kFallback[] = "暂时无此城市的气象信息";

// One cursor runs through all fields of a lookup.
class FieldCutter {
public:
    explicit FieldCutter(const CString& page) : m_page(page) {}

    CString Cut(const char* start, const char* end) {
        const int p = m_page.Find(start, m_cursor);
        // The end is looked for past the start marker, so that a field
        // between two equal markers ("<br>") ends at the second.
        const int from = p < 0 ? -1 : p + static_cast<int>(std::strlen(start));
        const int q = p < 0 ? -1 : m_page.Find(end, from);
        m_cursor = q;
        if (p < 0 || q < 0) return CString();
        return m_page.Mid(from, q - from);
    }

    bool FindsAtCursor(const char* marker) const { return m_page.Find(marker, m_cursor) >= 0; }

private:
    const CString& m_page;
    int m_cursor = 0;
};

void CutSpecialRecord(FieldCutter& cutter, CString record[4]) {
    record[0] = cutter.Cut(kTimeMarker, "</strong><br><div>");
    record[1] = cutter.Cut("<strong class=\"altemp_special\">", "</strong><br>");
    record[2] = cutter.Cut("<strong>", "</strong>");
    record[3] = cutter.Cut("<span>", "</span>");
}

void CutDayRecord(FieldCutter& cutter, const char* cellMarker, CString record[4]) {
    record[0] = cutter.Cut(cellMarker, "<br>");
    record[1] = cutter.Cut("</div>", "<br>");
    record[2] = cutter.Cut("<br>", "<br>");
    record[3] = cutter.Cut("<span>", "</span>");
}

CString LineOf(const CString record[4]) {
    return record[0] + "  " + record[1] + "  " + record[2] + "  " + record[3];
}

void Show(ITextLine* line, const CString& text) {
    if (line) line->SetText(text);
}

int CountTimeMarkers(const CString& page) {
    // Counting starts at byte 1: a marker at byte 0 does not count.
    int count = 0;
    for (int at = page.Find(kTimeMarker, 1); at >= 0; at = page.Find(kTimeMarker, at + 1)) ++count;
    return count;
}

}  // namespace

void CNewsGrabber::LookupWeather(CString city, ITextLine* line1, ITextLine* line2, ITextLine* line3,
                                 ITextLine* line4) {
    city += "天气";
    CURLEncode encoder;
    const CString page = FetchPage(services::BaseAddress(Service::WebSearch) + "/s?wd=" + encoder.Encode(city));
    FieldCutter cutter(page);
    switch (CountTimeMarkers(page)) {
        case 1:
            CutSpecialRecord(cutter, m_weather[0]);
            CutDayRecord(cutter, "<td class=\"al_tr al_tl\">", m_weather[1]);
            CutDayRecord(cutter, "<td class=\"al_tl\">", m_weather[2]);
            Show(line1, LineOf(m_weather[0]));
            Show(line2, LineOf(m_weather[1]));
            Show(line3, LineOf(m_weather[2]));
            // No fourth record: an earlier city's must not stand under this one.
            Show(line4, "");
            return;
        case 2:
            CutSpecialRecord(cutter, m_weather[0]);
            if (!cutter.FindsAtCursor(kTimeMarker)) break;
            CutSpecialRecord(cutter, m_weather[1]);
            CutDayRecord(cutter, "<td class=\"al_tr al_tl\">", m_weather[2]);
            CutDayRecord(cutter, "<td class=\"al_tl\">", m_weather[3]);
            Show(line1, LineOf(m_weather[0]));
            Show(line2, LineOf(m_weather[1]));
            Show(line3, LineOf(m_weather[2]));
            Show(line4, LineOf(m_weather[3]));
            return;
        default:
            // No weather box, or one the cutting rules cannot read: say so
            // rather than leave the previous city's weather standing.
            break;
    }
    Show(line1, kFallback);
    Show(line2, "");
    Show(line3, "");
    Show(line4, "");
}
