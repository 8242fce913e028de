#include "news/WeatherWords.h"

namespace {

struct WeatherWordRow {
    int code;
    const char* words;
};

// WMO code table 4677 as the forecast services use it.
constexpr WeatherWordRow kWeatherWords[] = {
    {0, "晴"},
    {1, "晴间多云"},
    {2, "多云"},
    {3, "阴"},
    {45, "雾"},
    {48, "雾凇"},
    {51, "小毛毛雨"},
    {53, "毛毛雨"},
    {55, "大毛毛雨"},
    {56, "冻毛毛雨"},
    {57, "冻毛毛雨"},
    {61, "小雨"},
    {63, "中雨"},
    {65, "大雨"},
    {66, "冻雨"},
    {67, "冻雨"},
    {71, "小雪"},
    {73, "中雪"},
    {75, "大雪"},
    {77, "雪粒"},
    {80, "小阵雨"},
    {81, "中阵雨"},
    {82, "强阵雨"},
    {85, "阵雪"},
    {86, "强阵雪"},
    {95, "雷阵雨"},
    {96, "雷阵雨伴有冰雹"},
    {99, "雷阵雨伴有冰雹"},
};

constexpr const char kUnknownWeather[] = "天气不明";

}  // namespace

const char* WeatherWords(int code) {
    for (const WeatherWordRow& row : kWeatherWords)
        if (row.code == code) return row.words;
    return kUnknownWeather;
}
