#include "news/CityCoordinates.h"

namespace {

struct CityCoordinateRow {
    const char* city;
    double latitude;
    double longitude;
};

constexpr CityCoordinateRow kCityCoordinates[] = {
// Beside this file, or its GBK copy in a clang build.
#include "CityCoordinates.inc"
};

}  // namespace

std::optional<CityCoordinate> FindCityCoordinate(const CString& cityGbk) {
    for (const CityCoordinateRow& row : kCityCoordinates)
        if (cityGbk == row.city) return CityCoordinate{row.latitude, row.longitude};
    return std::nullopt;
}
