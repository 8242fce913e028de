/*
 * Parses skin file text line by line into a Palette. It tracks the current section and a flag for
 * each colour, each metric, the name and the version. A result exists only when every flag was set
 * and no line was malformed. The two tables give key names in the order of Colour and Metric, so a
 * name's index is the Palette slot its value fills. Keys match without regard to ASCII case, and
 * keys and values are trimmed of blanks.
 */
#include "skin/SkinFile.h"

#include <string>

namespace skin {

// Must list one name per Colour, in Colour's order, because ParseSkin writes each value at the
// index of its name here.
const char* const kColourNames[kColourCount] = {
    "Window",        "Text",      "DisabledText", "Control",       "ControlHover",
    "ControlPressed", "Border",   "Field",        "FieldText",     "Accent",
    "AccentText",    "Caption",   "CaptionText",  "CaptionInactive", "CaptionInactiveText",
    "CloseHover",
};

// Both bounds are inclusive, and a value outside them rejects the file.
const MetricKey kMetricKeys[kMetricCount] = {
    {"BorderWidth", 1, 4},
    {"FocusWidth", 1, 4},
    {"CaptionButtonInset", 2, 12},
};

namespace {

enum class Section { None, Skin, Colors, Metrics, Other };

// Strips spaces, tabs and carriage returns from both ends, so CRLF lines read like LF lines. A
// line of blanks becomes empty.
std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Only ASCII letters are folded to lower case; all other bytes compare as they are.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" to 0x00BBGGRR.
std::optional<std::uint32_t> ParseColour(std::string_view v) {
    if (v.size() != 7 || v[0] != '#') return std::nullopt;
    int bytes[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = HexDigit(v[1 + 2 * i]), lo = HexDigit(v[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = hi * 16 + lo;
    }
    // Example: #FF8000 gives bytes FF, 80 and 00, which become 0x000080FF, with red in the low
    // byte.
    return static_cast<std::uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
}

std::optional<int> ParseInt(std::string_view v) {
    // At most four digits, so n stays at or below 9999 and cannot overflow. Signs and inner blanks
    // are refused.
    if (v.empty() || v.size() > 4) return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

Section SectionNamed(std::string_view name) {
    if (EqualNoCase(name, "Skin")) return Section::Skin;
    if (EqualNoCase(name, "Colors")) return Section::Colors;
    if (EqualNoCase(name, "Metrics")) return Section::Metrics;
    return Section::Other;  // later versions may add sections
}

}  // namespace

std::optional<Palette> ParseSkin(std::string_view text) {
    // The size limit applies before the UTF-8 byte-order mark is removed. Any NUL byte rejects the
    // text.
    if (text.size() > kMaxSkinFileBytes) return std::nullopt;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.find('\0') != std::string_view::npos) return std::nullopt;

    Palette palette;
    bool haveColour[kColourCount] = {};
    bool haveMetric[kMetricCount] = {};
    bool haveName = false, haveVersion = false;
    Section section = Section::None;

    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The rest starts after the newline; a last line without one is still read.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            // A header must end in ]. An unrecognised name switches to Other, whose key lines are
            // skipped.
            if (line.back() != ']') return std::nullopt;
            section = SectionNamed(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t eq = line.find('=');
        // A key line before any header, or one without =, rejects the file. Only the first =
        // splits the line, so a value may contain more.
        if (eq == std::string_view::npos || section == Section::None) return std::nullopt;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        if (key.empty()) return std::nullopt;

        switch (section) {
            case Section::Skin:
                // Other keys in [Skin] are ignored. Name must not be empty, and Version must be
                // exactly 1.
                if (EqualNoCase(key, "Name")) {
                    if (value.empty()) return std::nullopt;
                    haveName = true;
                } else if (EqualNoCase(key, "Version")) {
                    if (value != "1") return std::nullopt;  // a format this library does not know
                    haveVersion = true;
                }
                break;
            case Section::Colors:
                // A key that names no colour is ignored. A repeated key overwrites the earlier
                // value.
                for (int i = 0; i < kColourCount; ++i) {
                    if (!EqualNoCase(key, kColourNames[i])) continue;
                    const auto colour = ParseColour(value);
                    if (!colour) return std::nullopt;
                    palette.colours[i] = *colour;
                    haveColour[i] = true;
                }
                break;
            case Section::Metrics:
                for (int i = 0; i < kMetricCount; ++i) {
                    if (!EqualNoCase(key, kMetricKeys[i].name)) continue;
                    const auto n = ParseInt(value);
                    if (!n || *n < kMetricKeys[i].min || *n > kMetricKeys[i].max) return std::nullopt;
                    palette.metrics[i] = *n;
                    haveMetric[i] = true;
                }
                break;
            default:
                break;
        }
    }
    // Every colour and metric must be given; a missing one rejects the file rather than leaving a
    // zero in the Palette.
    if (!haveName || !haveVersion) return std::nullopt;
    for (bool have : haveColour)
        if (!have) return std::nullopt;
    for (bool have : haveMetric)
        if (!have) return std::nullopt;
    return palette;
}

}  // namespace skin
