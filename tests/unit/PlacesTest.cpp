#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "news/AreaCodes.h"
#include "news/CityCoordinates.h"
#include "news/RegionData.h"

namespace {

// Every city of the built-in region list: the line after each heading
// (ending in 省) split at blanks, and the single cities at the end.
std::vector<std::string> RegionListCities() {
    const std::string text = EmbeddedRegionList().str();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    const std::string province = "省";
    std::vector<std::string> cities;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() > province.size() && line.compare(line.size() - province.size(), province.size(), province) == 0) {
            if (i + 1 >= lines.size()) break;
            const std::string& names = lines[++i];
            size_t at = 0;
            while (at < names.size()) {
                const size_t blank = names.find(' ', at);
                const size_t stop = blank == std::string::npos ? names.size() : blank;
                if (stop > at) cities.push_back(names.substr(at, stop - at));
                at = stop + 1;
            }
        } else {
            const size_t stop = line.find(' ');
            const std::string name = line.substr(0, stop);
            if (!name.empty()) cities.push_back(name);
        }
    }
    return cities;
}

bool IsAreaCode(const std::string& code) {
    // 0 and two or three digits; or a country code, a blank and a city code.
    const size_t blank = code.find(' ');
    const std::string digits = blank == std::string::npos ? code : code.substr(0, blank) + code.substr(blank + 1);
    if (digits.empty() || digits[0] != '0' || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    if (blank == std::string::npos) return code.size() == 3 || code.size() == 4 || code == "00852" || code == "00853";
    return code.compare(0, 6, "00886 ") == 0 && code.size() > 6;
}

}  // namespace

TEST(Places, EveryCityOfTheRegionListHasACentreAndACode) {
    const std::vector<std::string> cities = RegionListCities();
    ASSERT_GT(cities.size(), 380u);  // the reading above found the list's blocks
    for (const std::string& city : cities) {
        const std::optional<CityCoordinate> where = FindCityCoordinate(city.c_str());
        ASSERT_TRUE(where.has_value()) << city;
        // Within China's extent, the islands of 南沙 included.
        EXPECT_TRUE(where->latitude > 3.0 && where->latitude < 54.0) << city;
        EXPECT_TRUE(where->longitude > 73.0 && where->longitude < 136.0) << city;
        EXPECT_TRUE(IsAreaCode(FindAreaCode(city.c_str()).str())) << city << " " << FindAreaCode(city.c_str()).str();
    }
}

TEST(Places, AreaCodes) {
    struct Case {
        const char* city;
        const char* code;
    };
    const Case cases[] = {
        {"北京", "010"},       {"上海", "021"},   {"成都", "028"},  {"石家庄", "0311"},
        {"拉萨", "0891"},      {"香港", "00852"}, {"澳门", "00853"}, {"台北市", "00886 2"},
        {"遵义", "0851"},      {"安顺", "0851"},  // not 0852 and 0853, withdrawn in 2014
        {"巢湖", "0551"},      {"莱芜", "0531"},  {"资阳", "028"},   {"铁岭", "024"},
        {"海口", "0898"},      {"三亚", "0898"},  {"南沙", "0898"},  {"格尔木", "0979"},
        {"海西", "0977"},      {"伊犁", "0999"},  {"襄阳", "0710"},  {"株洲", "0731"},
        {"海南", "0974"},      // 青海's 海南州, not the island province
        {"济源", "0391"},      {"嘉峪关", "0937"}, {"台中", "00886 4"}, {"台中市", "00886 4"},
        {"台东", "00886 89"}, {"深圳", "0755"},  {"吉林", "0432"},  {"朝阳", "0421"},
        {"广州市", ""},        {"", ""},          {"纽约", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FindAreaCode(c.city).str(), c.code) << c.city;
}

TEST(Places, CentresOfCitiesWithLookAlikeNames) {
    struct Case {
        const char* city;
        double latitude, longitude;
    };
    // Within 0.3 degree of the city itself (not of its province's label
    // point, nor of a namesake).
    const Case cases[] = {
        {"北京", 39.90, 116.40}, {"重庆", 29.56, 106.55}, {"香港", 22.28, 114.16}, {"澳门", 22.19, 113.54},
        {"吉林", 43.84, 126.55}, {"海南", 36.28, 100.62}, {"西沙", 16.50, 112.00}, {"乌鲁木齐", 43.82, 87.62},
        {"台北市", 25.04, 121.56}, {"深圳", 22.54, 114.06},
    };
    for (const Case& c : cases) {
        const std::optional<CityCoordinate> where = FindCityCoordinate(c.city);
        ASSERT_TRUE(where.has_value()) << c.city;
        EXPECT_NEAR(where->latitude, c.latitude, 0.3) << c.city;
        EXPECT_NEAR(where->longitude, c.longitude, 0.3) << c.city;
    }
    EXPECT_FALSE(FindCityCoordinate("纽约").has_value());
    EXPECT_FALSE(FindCityCoordinate("").has_value());
}
