// Dates as feeds write them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feed {

// Seconds since 1970 UTC of a feed's date: RFC 822 (day name optional,
// seconds optional, two-digit years, zones as +0800 or named: UT, GMT, EST
// ... and any other name as UTC), ISO 8601 / RFC 3339 (T or a blank between
// date and time, seconds and fraction optional, Z or an offset), and dates
// without a zone as China writes them ("2018-09-18 14:38:10", "2005-5-28
// 16:05:36", "2018-09-18" at midnight), read as China time (+08:00).
// nullopt for anything else or an impossible date.
std::optional<long long> ParseFeedDate(std::string_view text);

// A moment's civil date and time in China (UTC+8, no summer time).
struct ChinaTime {
    long long year;
    int month, day, hour, minute;
};
ChinaTime ChinaTimeOf(long long seconds);

// "2026-12-13 08:30": the moment in China time.
std::string FormatChinaTime(long long seconds);
// The same, appended to *out.
void AppendChinaTime(long long seconds, std::string* out);

// AppendChinaTime for the many times of a page, most of them on a few
// days: the date is worked out again only when the day changes.
class ChinaTimeWriter {
public:
    void Append(long long seconds, std::string* out);

private:
    long long m_days = 0;  // since 1970-01-01, of the day m_date shows
    std::string m_date;    // that day's text up to the hour, "2026-12-13 "; empty at first
};

}  // namespace feed
