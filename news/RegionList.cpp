#include "base/File.h"
#include "news/NewsGrabber.h"

namespace {

// A line that is exactly one of these ends the region blocks.
const char* const kSingleCityNames[] = {"北京", "香港", "天津", "澳门", "重庆", "上海"};

bool IsSingleCityName(const CString& line) {
    for (const char* name : kSingleCityNames)
        if (line == name) return true;
    return false;
}

}  // namespace

void FillCityList(const CString& outputDir, const CString& key, ICityList& list) {
    CStdioFile file;
    if (!file.Open(outputDir + kRegionFile)) return;
    CString line;
    while (file.ReadString(line)) {
        if (IsSingleCityName(line)) {
            list.AddString(key);
            break;
        }
        if (line == key) {
            CString cities;
            file.ReadString(cities);
            CString name;
            const int length = cities.GetLength();
            for (int i = 0; i < length; ++i) {
                // A GBK character never contains the byte 0x20.
                if (cities[i] == ' ') {
                    list.AddString(name);
                    name.Empty();
                } else {
                    name += cities[i];
                }
            }
            break;
        }
    }
}
