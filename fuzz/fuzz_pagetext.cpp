// The page-text builder against its byte-by-byte model, with the input cut
// into chunks at places the input itself chooses.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "news/PageText.h"
#include "tests/support/ReferencePageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the chunk lengths: short ones put borders
    // among CR, LF and zero bytes, long ones let runs cross 16-byte blocks.
    const size_t step[2] = {1u + data[0], 1u + data[1] * 8u};
    const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
    CPageTextBuilder builder;
    int turn = 0;
    for (size_t at = 0; at < body.size(); ++turn) {
        const size_t length = std::min(step[turn % 2], body.size() - at);
        builder.Append(body.data() + at, length);
        at += length;
    }
    if (builder.Text().str() != ReferencePageText(body)) std::abort();
    return 0;
}
