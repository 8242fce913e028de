// The four weather lines of a city from a forecast.
#pragma once

#include "base/String.h"
#include "news/OpenMeteo.h"

struct WeatherLineTexts {
    CString lines[4];  // GBK
};

// Line 1 the weather now ("现在 8℃ 多云"), or for a forecast kept from an
// earlier fetch when it was fetched ("12月13日 08:30 取得：8℃ 多云");
// lines 2 to 4 today, tomorrow and the day after ("12月13日 今天  多云  3~11℃"),
// days before today (China time at now) left out. A forecast without the
// weather now or without a day from today on gives the fallback text on
// line 1 and empty lines. Times are seconds since 1970 (UTC).
WeatherLineTexts FormatWeatherLines(const Forecast& forecast, bool cached, long long fetchedAt, long long now);
// The same at the current time.
WeatherLineTexts FormatWeatherLines(const Forecast& forecast, bool cached, long long fetchedAt);

extern const char kNoWeatherText[];
