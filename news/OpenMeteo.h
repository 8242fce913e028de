// The forecast in an answer of Open-Meteo's forecast service
// (api.open-meteo.com/v1/forecast, current and daily parts in the city's
// time zone).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Forecast {
    std::optional<double> nowTemperature;  // degrees Celsius
    std::optional<int> nowCode;            // WMO weather code
    struct Day {
        std::string date;  // YYYY-MM-DD
        int code;          // WMO weather code
        double low, high;  // degrees Celsius
    };
    std::vector<Day> days;
};

// Reads "current" (temperature_2m, weather_code or weathercode) or the older
// "current_weather" (temperature, weathercode), and "daily" (time,
// weather_code or weathercode, temperature_2m_min, temperature_2m_max).
// A day with a missing or unreadable value is left out, as is a current
// value out of range. Nothing when the answer is not JSON, too large or too
// deeply nested, a part has the wrong shape, or neither part gives anything.
std::optional<Forecast> ParseOpenMeteo(const std::string& body);
