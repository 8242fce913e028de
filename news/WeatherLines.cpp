#include "news/WeatherLines.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "feed/FeedDate.h"
#include "news/WeatherWords.h"

const char kNoWeatherText[] = "暂时无此城市的气象信息";

namespace {

// China keeps one time zone, UTC+8, without summer time.
constexpr long long kChinaOffset = 8 * 3600;
constexpr long long kSecondsPerDay = 24 * 3600;

const char* const kDayNames[] = {"今天", "明天", "后天"};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

long long ChinaDay(long long seconds) {
    const long long local = seconds + kChinaOffset;
    return local / kSecondsPerDay - (local % kSecondsPerDay < 0 ? 1 : 0);
}

struct Date {
    int year, month, day;
};

// "YYYY-MM-DD", nothing for any other text.
std::optional<Date> ReadDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int digits[8];
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        digits[n++] = text[i] - '0';
    }
    const Date date{digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                    digits[6] * 10 + digits[7]};
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
    return date;
}

// Temperatures the lines can show; others count as missing.
bool Showable(double value) { return std::isfinite(value) && std::fabs(value) < 1000.0; }

CString Degrees(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", std::lround(value));
    return text;
}

CString MonthDay(int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%d月%d日", month, day);
    return text;
}

CString DayLine(const Date& date, int code, double low, double high, long long offset) {
    CString line = MonthDay(date.month, date.day);
    if (offset >= 0 && offset < 3) line += CString(" ") + kDayNames[offset];
    return line + "  " + WeatherWords(code) + "  " + Degrees(low) + "~" + Degrees(high) + "℃";
}

}  // namespace

WeatherLineTexts FormatWeatherLines(const Forecast& forecast, bool cached, long long fetchedAt, long long now) {
    WeatherLineTexts texts;
    const long long today = ChinaDay(now);
    // A fresh answer starts at the service's today, whatever this
    // computer's clock says; a kept one is shown from today on.
    long long offset = -1;
    int line = 1;
    for (const Forecast::Day& day : forecast.days) {
        if (line > 3) break;
        const std::optional<Date> date = ReadDate(day.date);
        if (!date || !Showable(day.low) || !Showable(day.high)) continue;
        offset = cached ? DaysFromCivil(date->year, date->month, date->day) - today : offset + 1;
        if (offset < 0) continue;
        texts.lines[line++] = DayLine(*date, day.code, day.low, day.high, offset);
    }
    if (!forecast.nowTemperature || !forecast.nowCode || !Showable(*forecast.nowTemperature) || line == 1) {
        WeatherLineTexts fallback;
        fallback.lines[0] = kNoWeatherText;
        return fallback;
    }
    const CString nowText = Degrees(*forecast.nowTemperature) + "℃ " + WeatherWords(*forecast.nowCode);
    if (cached) {
        const feed::ChinaTime t = feed::ChinaTimeOf(fetchedAt);
        char clock[16];
        std::snprintf(clock, sizeof clock, " %02d:%02d ", t.hour, t.minute);
        texts.lines[0] = MonthDay(t.month, t.day) + clock + "取得：" + nowText;
    } else {
        texts.lines[0] = "现在 " + nowText;
    }
    return texts;
}

WeatherLineTexts FormatWeatherLines(const Forecast& forecast, bool cached, long long fetchedAt) {
    return FormatWeatherLines(forecast, cached, fetchedAt, static_cast<long long>(std::time(nullptr)));
}
