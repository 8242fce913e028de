#include <cstring>
#include <optional>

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

int CountTimeMarkers(const CString& page) {
    // Counting starts at byte 1: a marker at byte 0 does not count.
    int count = 0;
    for (int at = page.Find(kTimeMarker, 1); at >= 0; at = page.Find(kTimeMarker, at + 1)) ++count;
    return count;
}

}  // namespace

void CNewsGrabber::LookupWeather(CString city) {
    city += "天气";
    CURLEncode encoder;
    const CString page = FetchPage(services::BaseAddress(Service::WebSearch) + "/s?wd=" + encoder.Encode(city));
    FieldCutter cutter(page);
    CString (&records)[4][4] = m_result.state.weather;
    std::optional<CString>(&lines)[4] = m_result.lines.weather;
    switch (CountTimeMarkers(page)) {
        case 1:
            CutSpecialRecord(cutter, records[0]);
            CutDayRecord(cutter, "<td class=\"al_tr al_tl\">", records[1]);
            CutDayRecord(cutter, "<td class=\"al_tl\">", records[2]);
            lines[0] = LineOf(records[0]);
            lines[1] = LineOf(records[1]);
            lines[2] = LineOf(records[2]);
            // No fourth record: an earlier city's must not stand under this one.
            lines[3] = CString();
            return;
        case 2:
            CutSpecialRecord(cutter, records[0]);
            if (!cutter.FindsAtCursor(kTimeMarker)) break;
            CutSpecialRecord(cutter, records[1]);
            CutDayRecord(cutter, "<td class=\"al_tr al_tl\">", records[2]);
            CutDayRecord(cutter, "<td class=\"al_tl\">", records[3]);
            lines[0] = LineOf(records[0]);
            lines[1] = LineOf(records[1]);
            lines[2] = LineOf(records[2]);
            lines[3] = LineOf(records[3]);
            return;
        default:
            // No weather box, or one the cutting rules cannot read: say so
            // rather than leave the previous city's weather standing.
            break;
    }
    lines[0] = CString(kFallback);
    lines[1] = CString();
    lines[2] = CString();
    lines[3] = CString();
}
