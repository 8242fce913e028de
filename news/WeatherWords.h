// The weather of a WMO weather code in words.
#pragma once

// The words (GBK) for code; a neutral word for a code without a row.
const char* WeatherWords(int code);
