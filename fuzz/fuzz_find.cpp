// Find against plain character stepping, Mid against its definition.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/String.h"

namespace {

int ReferenceFind(const std::string& text, const std::string& marker, int from) {
    if (from < 0 || from > static_cast<int>(text.size())) return -1;
    if (marker.empty()) return from < static_cast<int>(text.size()) ? from : -1;
    for (size_t at = static_cast<size_t>(from); at < text.size();) {
        if (text.compare(at, marker.size(), marker) == 0) return static_cast<int>(at);
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        at += (byte >= 0x81 && byte <= 0xFE) ? 2 : 1;
    }
    return -1;
}

}  // namespace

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
