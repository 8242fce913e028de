// The fixed-line area codes of the cities of the region list.
#pragma once

#include "base/String.h"

// The code a city of the region list (named as there, GBK) is dialled with
// from the mainland: "010", "0311"; "00852" for 香港, "00886 2" for 台北.
// Empty for a name the list does not hold.
CString FindAreaCode(const CString& cityGbk);
