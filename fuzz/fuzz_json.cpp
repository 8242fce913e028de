// The forecast and hot-board readers, and what is made of their results,
// on any bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "news/HotBoard.h"
#include "news/OpenMeteo.h"
#include "news/WeatherLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (const std::optional<Forecast> forecast = ParseOpenMeteo(body)) {
        if (!forecast->nowTemperature && forecast->days.empty()) std::abort();
        for (bool cached : {false, true}) {
            const WeatherLineTexts texts = FormatWeatherLines(*forecast, cached, 1797121800, 1797121800);
            if (texts.lines[0].IsEmpty()) std::abort();
        }
    }
    const HotBoard board = ParseHotBoard(body);
    if ((board.status == HotBoardStatus::Ok) == board.keywords.empty() || board.keywords.size() > kMostHotKeywords)
        std::abort();
    const CString page = HotKeyPageHtml(board.keywords);
    if (page.Find("</marquee>") < 0) std::abort();
    return 0;
}
