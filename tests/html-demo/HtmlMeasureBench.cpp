// html-measure-bench FILE [ROUNDS]: how fast the view's text measurer gives
// the widths the layout asks for, apart from parsing and layout. Cuts the
// GBK text of FILE (markup left out) into the layout's units, one a
// double-byte character, one an ASCII word, one a blank, and measures each
// unit in the body text's style, ROUNDS times with one measurer as the view
// does over a page. Prints one line:
//   units=<units a round> first_ms=<first round> ms=<best later round> ns_per_unit=<of that round>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "html/HtmlFonts.h"

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// (start, length) of each unit of the text outside tags.
std::vector<std::pair<size_t, size_t>> Units(const std::string& page) {
    std::vector<std::pair<size_t, size_t>> units;
    size_t i = 0;
    while (i < page.size()) {
        const unsigned char c = static_cast<unsigned char>(page[i]);
        if (c == '<') {
            const size_t end = page.find('>', i);
            i = end == std::string::npos ? page.size() : end + 1;
        } else if (c >= 0x81 && c <= 0xFE && i + 1 < page.size()) {
            units.emplace_back(i, 2);
            i += 2;
        } else if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            units.emplace_back(i, 1);
            ++i;
        } else {
            size_t end = i + 1;
            while (end < page.size()) {
                const unsigned char d = static_cast<unsigned char>(page[end]);
                if (d == '<' || d == ' ' || d == '\r' || d == '\n' || d == '\t' || d >= 0x80) break;
                ++end;
            }
            units.emplace_back(i, end - i);
            i = end;
        }
    }
    return units;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: html-measure-bench FILE [ROUNDS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (page.empty()) {
        std::fprintf(stderr, "html-measure-bench: cannot read %s\n", argv[1]);
        return 1;
    }
    const int rounds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5;
    const std::vector<std::pair<size_t, size_t>> units = Units(page);

    html::GdiMeasurer measurer;
    const html::TextStyle style;
    double first = 0, best = 0;
    long long total = 0;  // keeps the calls from being left out
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER start, end;
        ::QueryPerformanceCounter(&start);
        for (const auto& unit : units) total += measurer.Width(style, page.data() + unit.first, unit.second);
        ::QueryPerformanceCounter(&end);
        const double ms = Milliseconds(start, end);
        if (round == 0) first = ms;
        else if (round == 1 || ms < best) best = ms;
    }
    std::printf("units=%zu first_ms=%.1f ms=%.1f ns_per_unit=%.1f width_sum=%lld\n", units.size(), first, best,
                units.empty() ? 0.0 : best * 1e6 / static_cast<double>(units.size()), total / rounds);
    return 0;
}
