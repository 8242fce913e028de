#include "news/AreaCodes.h"

namespace {

struct AreaCodeRow {
    const char* city;
    const char* code;
};

constexpr AreaCodeRow kAreaCodes[] = {
// Beside this file, or its GBK copy in a clang build.
#include "AreaCodes.inc"
};

}  // namespace

CString FindAreaCode(const CString& cityGbk) {
    for (const AreaCodeRow& row : kAreaCodes)
        if (cityGbk == row.city) return row.code;
    return CString();
}
