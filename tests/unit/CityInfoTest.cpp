#include <string>

#include "tests/unit/TestSupport.h"

namespace {

const std::string kWeatherBeijing = std::string(kWeb) + "/s?wd=%B1%B1%BE%A9%CC%EC%C6%F8";  // 北京天气
const std::string kAreaBeijing = std::string(kWeb) + "/s?wd=%B1%B1%BE%A9%C7%F8%BA%C5";     // 北京区号

std::string Special(const std::string& time, const std::string& temp) {
    return "<div class=\"box\"><strong class=\"altime_special\">" + time + "</strong><br><div>" +
           "<strong class=\"altemp_special\">" + temp + "</strong><br><strong>Sunny</strong> <span>N3</span></div>\n";
}

std::string Day(const char* cell, const std::string& date) {
    return std::string("<td ") + cell + "><div>icon</div>" + date + "<br><img></div>Cloudy<br>-2~5<br><span>W2</span></td>\n";
}

const char kFirstCell[] = "class=\"al_tr al_tl\"";
const char kSecondCell[] = "class=\"al_tl\"";

class CityInfo : public GrabberTest {
protected:
    void Lookup() { Run(WeatherView(context, "北京")); }
    // The four lines as the result writes them ("<untouched>" for one it
    // leaves as it stands).
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& line : last.lines.weather) out.push_back(line ? Bytes(*line) : "<untouched>");
        return out;
    }
};

}  // namespace

TEST_F(CityInfo, WeatherLayouts) {
    const std::string rec1 = "T1  3C  Sunny  N3";
    const std::string day1 = "<div>icon</div>D1  Cloudy  -2~5  W2";
    const std::string day2 = "<div>icon</div>D2  Cloudy  -2~5  W2";
    struct Case {
        const char* name;
        std::string page;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"layout A empties line 4", "<html>" + Special("T1", "3C") + Day(kFirstCell, "D1") + Day(kSecondCell, "D2"),
         {rec1, day1, day2, ""}},
        {"layout B", "<html>" + Special("T1", "3C") + Special("T2", "4C") + Day(kFirstCell, "D1") + Day(kSecondCell, "D2"),
         {rec1, "T2  4C  Sunny  N3", day1, day2}},
        {"layout A without the time end marker: all fields empty",
         "<html><strong class=\"altime_special\">T1</strong><br>" + Day(kFirstCell, "D1") + Day(kSecondCell, "D2"),
         {"      ", "      ", "      ", ""}},
        {"layout B without the time end marker: fallback",
         "<html><strong class=\"altime_special\">T1<strong class=\"altime_special\">T2",
         {"暂时无此城市的气象信息", "", "", ""}},
        {"day cell without a break empties the rest",
         "<html>" + Special("T1", "3C") + "<td class=\"al_tr al_tl\">no break",
         {rec1, "      ", "      ", ""}},
        {"no weather box", "<html>nothing</html>", {"暂时无此城市的气象信息", "", "", ""}},
        {"marker at byte 0 does not count", Special("T1", "3C").substr(17), {"暂时无此城市的气象信息", "", "", ""}},
        {"three markers", "<html>" + Special("a", "1") + Special("b", "2") + Special("c", "3"),
         {"暂时无此城市的气象信息", "", "", ""}},
    };
    for (const Case& c : cases) {
        Serve(kWeatherBeijing, c.page);
        Lookup();
        EXPECT_EQ(Shown(), c.shown) << c.name;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CityInfo, WeatherTableKeepsWhatTheLayoutDoesNotWrite) {
    Serve(kWeatherBeijing, "<html>" + Special("T1", "3C") + Special("T2", "4C") + Day(kFirstCell, "D1") + Day(kSecondCell, "D2"));
    Lookup();
    Serve(kWeatherBeijing, "<html>" + Special("T9", "9C") + Day(kFirstCell, "D8") + Day(kSecondCell, "D9"));
    Lookup();
    EXPECT_EQ(Bytes(context.state.weather[0][0]), "T9");
    EXPECT_EQ(Bytes(context.state.weather[3][0]), "<div>icon</div>D2");  // record 4 from the first lookup
    // The table keeps it, but no line shows another city's fourth day.
    EXPECT_EQ(Shown()[3], "");
}

TEST_F(CityInfo, FailedWeatherDownload) {
    Lookup();
    EXPECT_EQ(messages, (std::vector<std::string>{"CInternetException", "fail"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"暂时无此城市的气象信息", "", "", ""}));
    EXPECT_EQ(requests, std::vector<std::string>{kWeatherBeijing});
}

TEST_F(CityInfo, AreaCode) {
    const std::string span = "<span style=\"font-size:18px;\">";
    struct Case {
        const char* name;
        std::string page;
        std::string shown;
    };
    const Case cases[] = {
        {"found", "<p>" + span + "010</span> " + span + "999</span>", "010"},
        {"markup kept", "<p>" + span + "<b>010</b></span>", "<b>010</b>"},
        {"no close", "<p>" + span + "010", ""},
        {"missing", "<p>nothing</p>", "未找到区号信息"},
    };
    for (const Case& c : cases) {
        Serve(kAreaBeijing, c.page);
        const ViewResult& result = Run(AreaCodeView(context, "北京"));
        ASSERT_TRUE(result.lines.areaCode) << c.name;
        EXPECT_EQ(Bytes(*result.lines.areaCode), c.shown) << c.name;
        for (const auto& line : result.lines.weather) EXPECT_FALSE(line) << c.name;
    }
    const ViewResult& result = Run(AreaCodeView(context, "上海"));  // not served: the download fails
    EXPECT_EQ(Bytes(result.lines.areaCode.value_or("<untouched>")), "未找到区号信息");
    EXPECT_EQ(messages, (std::vector<std::string>{"CInternetException", "fail"}));
}
