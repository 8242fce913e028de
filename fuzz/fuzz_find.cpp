// Find against plain character stepping, Mid against its definition.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/String.h"
#include "tests/support/ReferenceFind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int markerLength = data[0] % 8;
    const int from = static_cast<int>(data[1]) - 2;
    if (size < 2 + static_cast<size_t>(markerLength)) return 0;
    const std::string marker(reinterpret_cast<const char*>(data) + 2, static_cast<size_t>(markerLength));
    const std::string text(reinterpret_cast<const char*>(data) + 2 + markerLength, size - 2 - static_cast<size_t>(markerLength));
    const CString haystack(text);
    if (haystack.Find(CString(marker), from) != ReferenceFind(text, marker, from)) std::abort();
    const int count = static_cast<int>(data[2]) - 3;
    const CString cut = haystack.Mid(from, count);
    const int start = from < 0 ? 0 : from;
    const std::string expected =
        start >= static_cast<int>(text.size()) || count <= 0 ? std::string() : text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
    if (cut.str() != expected) std::abort();
    return 0;
}
