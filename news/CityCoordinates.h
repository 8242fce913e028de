// Where the cities of the region list lie, for the weather service.
#pragma once

#include <optional>

#include "base/String.h"

struct CityCoordinate {
    double latitude;   // degrees north
    double longitude;  // degrees east
};

// The centre of a city of the region list, named as there (GBK).
std::optional<CityCoordinate> FindCityCoordinate(const CString& cityGbk);
