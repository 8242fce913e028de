#include "news/OpenMeteo.h"

#include <algorithm>
#include <cstddef>

#include "news/JsonLimits.h"

namespace {

using nlohmann::json;
using jsonlimits::Member;

// Beyond any temperature measured on Earth: a value out here is garbage.
constexpr double kColdest = -100.0;
constexpr double kHottest = 70.0;
constexpr int kHighestCode = 99;
// The service gives at most 16 days.
constexpr size_t kMostDays = 16;

std::optional<double> Temperature(const json* value) {
    const std::optional<double> t = jsonlimits::Number(value);
    if (!t || *t < kColdest || *t > kHottest) return std::nullopt;
    return t;
}

std::optional<int> Code(const json* value) { return jsonlimits::WholeNumber(value, 0, kHighestCode); }

bool IsDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// False when the part is there but not an object.
bool ReadCurrent(const json& root, Forecast* forecast) {
    const json* current = Member(root, "current");
    const char* temperatureKey = "temperature_2m";
    if (!current) {
        current = Member(root, "current_weather");
        temperatureKey = "temperature";
    }
    if (!current) return true;
    if (!current->is_object()) return false;
    forecast->nowTemperature = Temperature(Member(*current, temperatureKey));
    forecast->nowCode = Code(Member(*current, "weather_code", "weathercode"));
    if (!forecast->nowTemperature || !forecast->nowCode) {
        forecast->nowTemperature.reset();
        forecast->nowCode.reset();
    }
    return true;
}

// False when the part is there but not an object of arrays.
bool ReadDaily(const json& root, Forecast* forecast) {
    const json* daily = Member(root, "daily");
    if (!daily) return true;
    const json* dates = Member(*daily, "time");
    const json* codes = Member(*daily, "weather_code", "weathercode");
    const json* lows = Member(*daily, "temperature_2m_min");
    const json* highs = Member(*daily, "temperature_2m_max");
    if (!dates || !codes || !lows || !highs) return false;
    if (!dates->is_array() || !codes->is_array() || !lows->is_array() || !highs->is_array()) return false;
    const size_t count = std::min({dates->size(), codes->size(), lows->size(), highs->size(), kMostDays});
    for (size_t i = 0; i < count; ++i) {
        const std::string* date = jsonlimits::String(&(*dates)[i]);
        const std::optional<int> code = Code(&(*codes)[i]);
        const std::optional<double> low = Temperature(&(*lows)[i]);
        const std::optional<double> high = Temperature(&(*highs)[i]);
        if (!date || !IsDate(*date) || !code || !low || !high || *low > *high) continue;
        forecast->days.push_back(Forecast::Day{*date, *code, *low, *high});
    }
    return true;
}

}  // namespace

std::optional<Forecast> ParseOpenMeteo(const std::string& body) {
    const std::optional<json> root = jsonlimits::Parse(body);
    if (!root || !root->is_object()) return std::nullopt;
    Forecast forecast;
    if (!ReadCurrent(*root, &forecast) || !ReadDaily(*root, &forecast)) return std::nullopt;
    if (!forecast.nowTemperature && forecast.days.empty()) return std::nullopt;
    return forecast;
}
