// The named colours and metrics of a skin, and the one table that names
// them as the skin file does. Free of window code, so the parser can be
// checked anywhere.
#pragma once

#include <cstdint>

namespace skin {

enum class Colour : int {
    Window,
    Text,
    DisabledText,
    Control,
    ControlHover,
    ControlPressed,
    Border,
    Field,
    FieldText,
    Accent,
    AccentText,
    Caption,
    CaptionText,
    CaptionInactive,
    CaptionInactiveText,
    CloseHover,
    Count
};

enum class Metric : int { BorderWidth, FocusWidth, CaptionButtonInset, Count };

constexpr int kColourCount = static_cast<int>(Colour::Count);
constexpr int kMetricCount = static_cast<int>(Metric::Count);

// Key names in [Colors], in the order of Colour.
extern const char* const kColourNames[kColourCount];

struct MetricKey {
    const char* name;
    int min;
    int max;
};
// Keys of [Metrics] with their accepted range, in the order of Metric.
extern const MetricKey kMetricKeys[kMetricCount];

struct Palette {
    // 0x00BBGGRR, the layout of a Win32 COLORREF.
    std::uint32_t colours[kColourCount] = {};
    int metrics[kMetricCount] = {};

    std::uint32_t operator[](Colour c) const { return colours[static_cast<int>(c)]; }
    int operator[](Metric m) const { return metrics[static_cast<int>(m)]; }
};

}  // namespace skin
