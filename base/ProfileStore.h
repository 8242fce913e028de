// The two backends of the profile (the registry on Windows, a small file
// natively) store typed values under a section and an entry; the key and
// the value types are the profile's own (base/Profile.cpp).
#pragma once

#include <vector>

#include "base/String.h"

namespace profile {
namespace store {

enum class ValueType { Binary, String, Other };

// Reads the value of entry in section; false when it is missing or cannot
// be read. A string's data ends where the stored text ends.
bool Read(const CString& section, const CString& entry, ValueType* type, std::vector<unsigned char>* data);
bool Write(const CString& section, const CString& entry, ValueType type, const std::vector<unsigned char>& data);

}  // namespace store
}  // namespace profile
