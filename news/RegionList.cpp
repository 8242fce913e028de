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

void CNewsGrabber::FillCityList(ICityList& list, CString key) {
    const CString path = m_strOutputDir + kRegionFile;
    m_cities.RemoveAll();
    // A region list that cannot be opened leaves the list empty.
    if (!m_listFile.Open(path)) return;
    CString line;
    while (m_listFile.ReadString(line)) {
        if (IsSingleCityName(line)) {
            m_cities.Add(key);
            list.AddString(key);
            break;
        }
        if (line == key) {
            CString cities;
            m_listFile.ReadString(cities);
            CString name;
            const int length = cities.GetLength();
            for (int i = 0; i < length; ++i) {
                // A GBK character never contains the byte 0x20.
                if (cities[i] == ' ') {
                    m_cities.Add(name);
                    name.Empty();
                } else {
                    name += cities[i];
                }
            }
            for (int i = 0; i < m_cities.GetSize(); ++i) list.AddString(m_cities[i]);
            break;
        }
    }
    m_listFile.Close();
}
