#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "news/WeatherLines.h"

namespace {

// Seconds since 1970 of China times.
const long long k20261213At0830 = 1797121800;
const long long k20261213At0000 = 1797091200;
const long long k20261212At2359 = 1797091140;
const long long k20261214At1000 = 1797213600;

Forecast ThreeDays() {
    Forecast f;
    f.nowTemperature = 8.4;
    f.nowCode = 2;
    f.days = {{"2026-12-13", 2, 3.1, 11.2}, {"2026-12-14", 61, 4.0, 9.6}, {"2026-12-15", 0, -1.5, 12.0}};
    return f;
}

std::vector<std::string> Lines(const WeatherLineTexts& texts) {
    std::vector<std::string> lines;
    for (const CString& line : texts.lines) lines.push_back(line.str());
    return lines;
}

}  // namespace

TEST(WeatherLines, FreshAndKeptForecasts) {
    struct Case {
        const char* name;
        Forecast forecast;
        bool cached;
        long long fetchedAt, now;
        std::vector<std::string> lines;
    };
    Forecast fourDays = ThreeDays();
    fourDays.days.push_back({"2026-12-16", 95, 5.0, 15.0});
    Forecast rounding = ThreeDays();
    rounding.nowTemperature = -0.4;
    rounding.nowCode = 71;
    rounding.days = {{"2026-12-13", 71, -2.5, 2.5}};
    const Case cases[] = {
        {"fresh", ThreeDays(), false, k20261213At0830, k20261213At0830,
         {"现在 8℃ 多云", "12月13日 今天  多云  3~11℃", "12月14日 明天  小雨  4~10℃", "12月15日 后天  晴  -2~12℃"}},
        // A fresh answer starts at the service's today even where this
        // computer's clock is a day ahead.
        {"fresh, clock a day ahead", ThreeDays(), false, k20261214At1000, k20261214At1000,
         {"现在 8℃ 多云", "12月13日 今天  多云  3~11℃", "12月14日 明天  小雨  4~10℃", "12月15日 后天  晴  -2~12℃"}},
        {"kept, the same day", ThreeDays(), true, k20261213At0830, k20261213At0830,
         {"12月13日 08:30 取得：8℃ 多云", "12月13日 今天  多云  3~11℃", "12月14日 明天  小雨  4~10℃",
          "12月15日 后天  晴  -2~12℃"}},
        {"kept, a day later: yesterday left out", fourDays, true, k20261213At0830, k20261214At1000,
         {"12月13日 08:30 取得：8℃ 多云", "12月14日 今天  小雨  4~10℃", "12月15日 明天  晴  -2~12℃",
          "12月16日 后天  雷阵雨  5~15℃"}},
        {"kept, today begins at midnight China time", ThreeDays(), true, k20261213At0000, k20261213At0000,
         {"12月13日 00:00 取得：8℃ 多云", "12月13日 今天  多云  3~11℃", "12月14日 明天  小雨  4~10℃",
          "12月15日 后天  晴  -2~12℃"}},
        {"kept, a minute before midnight", ThreeDays(), true, k20261212At2359, k20261212At2359,
         {"12月12日 23:59 取得：8℃ 多云", "12月13日 明天  多云  3~11℃", "12月14日 后天  小雨  4~10℃", "12月15日  晴  -2~12℃"}},
        {"rounding halves away from zero", rounding, false, k20261213At0830, k20261213At0830,
         {"现在 0℃ 小雪", "12月13日 今天  小雪  -3~3℃", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(FormatWeatherLines(c.forecast, c.cached, c.fetchedAt, c.now)), c.lines) << c.name;
}

TEST(WeatherLines, FallbackWhenSomethingIsMissing) {
    Forecast noNow = ThreeDays();
    noNow.nowTemperature.reset();
    Forecast noCode = ThreeDays();
    noCode.nowCode.reset();
    Forecast noDays = ThreeDays();
    noDays.days.clear();
    Forecast badDays = ThreeDays();
    for (Forecast::Day& day : badDays.days) day.date = "13/12/2026";
    Forecast hugeNow = ThreeDays();
    hugeNow.nowTemperature = 1e308;
    const struct {
        const char* name;
        Forecast forecast;
        bool cached;
        long long now;
    } cases[] = {
        {"no temperature now", noNow, false, k20261213At0830},
        {"no weather code now", noCode, false, k20261213At0830},
        {"no days", noDays, false, k20261213At0830},
        {"days that cannot be read", badDays, false, k20261213At0830},
        {"a temperature the lines cannot show", hugeNow, false, k20261213At0830},
        {"kept, all days past", ThreeDays(), true, k20261213At0830 + 3 * 86400},
    };
    const std::vector<std::string> fallback = {"暂时无此城市的气象信息", "", "", ""};
    for (const auto& c : cases)
        EXPECT_EQ(Lines(FormatWeatherLines(c.forecast, c.cached, k20261213At0830, c.now)), fallback) << c.name;
}
