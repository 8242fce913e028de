#include <gtest/gtest.h>

#include <string>

#include "news/OpenMeteo.h"
#include "news/WeatherWords.h"

namespace {

// An answer as the service gives it to the address we ask.
const char kAnswer[] = u8R"({"latitude":30.625,"longitude":104.0625,"timezone":"Asia/Shanghai",
 "current_units":{"temperature_2m":"°C"},
 "current":{"time":"2026-12-13T08:30","interval":900,"temperature_2m":8.4,"weather_code":2},
 "daily":{"time":["2026-12-13","2026-12-14","2026-12-15"],"weather_code":[3,61,0],
  "temperature_2m_max":[11.2,9.6,12.0],"temperature_2m_min":[3.1,4.0,-1.5]}})";

// The older form: current_weather and weathercode.
const char kOldAnswer[] = u8R"({"current_weather":{"temperature":-3.0,"windspeed":5,"weathercode":71},
 "daily":{"time":["2026-01-02"],"weathercode":[73],"temperature_2m_max":[-1],"temperature_2m_min":[-9.5]}})";

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(OpenMeteo, ReadsBothForms) {
    const std::optional<Forecast> now = ParseOpenMeteo(kAnswer);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->nowTemperature, 8.4);
    EXPECT_EQ(now->nowCode, 2);
    ASSERT_EQ(now->days.size(), 3u);
    EXPECT_EQ(now->days[0].date, "2026-12-13");
    EXPECT_EQ(now->days[1].code, 61);
    EXPECT_EQ(now->days[2].low, -1.5);
    EXPECT_EQ(now->days[2].high, 12.0);

    const std::optional<Forecast> old = ParseOpenMeteo(kOldAnswer);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->nowTemperature, -3.0);
    EXPECT_EQ(old->nowCode, 71);
    ASSERT_EQ(old->days.size(), 1u);
    EXPECT_EQ(old->days[0].code, 73);
    EXPECT_EQ(old->days[0].low, -9.5);
}

TEST(OpenMeteo, PartsAndDaysThatCannotBeRead) {
    struct Case {
        const char* name;
        std::string body;
        bool hasNow;
        size_t days;
    };
    const std::string daily = u8R"("daily":{"time":["2026-12-13","2026-12-14"],"weather_code":[1,2],"temperature_2m_max":[5,6],"temperature_2m_min":[1,2]})";
    const Case cases[] = {
        {"only the current part", u8R"({"current":{"temperature_2m":1,"weather_code":0}})", true, 0},
        {"only the daily part", "{" + daily + "}", false, 2},
        {"current without its code", u8R"({"current":{"temperature_2m":1},)" + daily + "}", false, 2},
        {"current temperature as text", u8R"({"current":{"temperature_2m":"8","weather_code":1},)" + daily + "}", false, 2},
        {"current temperature out of range", u8R"({"current":{"temperature_2m":1e308,"weather_code":1},)" + daily + "}", false, 2},
        {"code out of range", u8R"({"current":{"temperature_2m":1,"weather_code":100},)" + daily + "}", false, 2},
        {"code not whole", u8R"({"current":{"temperature_2m":1,"weather_code":2.5},)" + daily + "}", false, 2},
        {"code written as 3.0", u8R"({"current":{"temperature_2m":1,"weather_code":3.0}})", true, 0},
        {"a null day value", u8R"({"daily":{"time":["2026-12-13","2026-12-14"],"weather_code":[1,null],"temperature_2m_max":[5,6],"temperature_2m_min":[1,2]}})", false, 1},
        {"a bad date", u8R"({"daily":{"time":["2026-13-01","2026-12-14"],"weather_code":[1,2],"temperature_2m_max":[5,6],"temperature_2m_min":[1,2]}})", false, 1},
        {"low above high", u8R"({"daily":{"time":["2026-12-13","2026-12-14"],"weather_code":[1,2],"temperature_2m_max":[0,6],"temperature_2m_min":[1,2]}})", false, 1},
        {"arrays of unequal length", u8R"({"daily":{"time":["2026-12-13"],"weather_code":[1,2],"temperature_2m_max":[5,6],"temperature_2m_min":[1,2]}})", false, 1},
    };
    for (const Case& c : cases) {
        const std::optional<Forecast> forecast = ParseOpenMeteo(c.body);
        ASSERT_TRUE(forecast.has_value()) << c.name;
        EXPECT_EQ(forecast->nowTemperature.has_value(), c.hasNow) << c.name;
        EXPECT_EQ(forecast->nowCode.has_value(), c.hasNow) << c.name;
        EXPECT_EQ(forecast->days.size(), c.days) << c.name;
    }
}

TEST(OpenMeteo, NoForecast) {
    const std::string tooDeep = u8R"({"current":{"temperature_2m":1,"weather_code":0},"x":)" + Nested(64) + "}";
    const std::string tooLarge = u8R"({"current":{"temperature_2m":1,"weather_code":0},"x":")" + std::string(5u << 20, 'a') + "\"}";
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "<html>error</html>"},
        {"cut short", std::string(kAnswer).substr(0, 120)},
        {"an array", "[1,2]"},
        {"an error answer", u8R"({"error":true,"reason":"Latitude must be in range of -90 to 90°."})"},
        {"daily not an object", u8R"({"current":{"temperature_2m":1,"weather_code":0},"daily":[1]})"},
        {"daily without its time", u8R"({"current":{"temperature_2m":1,"weather_code":0},"daily":{"weather_code":[1],"temperature_2m_max":[5],"temperature_2m_min":[1]}})"},
        {"daily times not an array", u8R"({"current":{"temperature_2m":1,"weather_code":0},"daily":{"time":"2026-12-13","weather_code":[1],"temperature_2m_max":[5],"temperature_2m_min":[1]}})"},
        {"current not an object", u8R"({"current":8})"},
        {"nesting beyond the limit", tooDeep},
        {"larger than the limit", tooLarge},
        {"trailing garbage", std::string(kAnswer) + "x"},
        {"a number beyond double", u8R"({"current":{"temperature_2m":-1e400,"weather_code":0}})"},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseOpenMeteo(c.body).has_value()) << c.name;

    // Nesting up to the limit is read: the root object and 63 arrays in it.
    const std::string deepButAllowed = u8R"({"current":{"temperature_2m":1,"weather_code":0},"x":)" + Nested(63) + "}";
    EXPECT_TRUE(ParseOpenMeteo(deepButAllowed).has_value());
}

TEST(WeatherWords, CodesInWords) {
    const struct {
        int code;
        const char* words;
    } cases[] = {
        {0, "晴"}, {2, "多云"}, {3, "阴"}, {45, "雾"}, {61, "小雨"}, {65, "大雨"}, {73, "中雪"},
        {82, "强阵雨"}, {95, "雷阵雨"}, {99, "雷阵雨伴有冰雹"}, {4, "天气不明"}, {-1, "天气不明"},
    };
    for (const auto& c : cases) EXPECT_STREQ(WeatherWords(c.code), c.words) << c.code;
}
