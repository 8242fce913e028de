// Sizes for a screen's dots per inch: the window's drawing is designed at
// 96 DPI (100 %) and scaled from there, rounding to the nearest pixel as
// MulDiv does, so that 150 % and 200 % give exactly 1.5 and 2 times.
#pragma once

#include <cstdint>

namespace dpi {

constexpr int kDesignDpi = 96;
constexpr int kPointsPerInch = 72;

// value * numerator / denominator to the nearest integer, halves away from
// zero; 0 for a denominator of 0 or less.
constexpr int Scale(int value, int numerator, int denominator) {
    if (denominator <= 0) return 0;
    const int64_t product = static_cast<int64_t>(value) * numerator;
    const int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// A length designed at 96 DPI, for a screen of dpi.
constexpr int FromDesign(int pixels, int dpi) { return Scale(pixels, dpi, kDesignDpi); }

// A font's height in pixels for its size in points.
constexpr int PointsToPixels(int points, int dpi) { return Scale(points, dpi, kPointsPerInch); }

// A screen's DPI as Windows reports it, kept within what a screen can have:
// a missing or absurd value draws at the design size.
constexpr int Sane(int dpi) { return dpi >= 48 && dpi <= 960 ? dpi : kDesignDpi; }

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A box given in a picture of from.right x from.bottom pixels, placed on the
// same spot of the picture drawn over to (each edge scaled on its own, so
// that boxes that touch still touch).
constexpr Box MapBox(const Box& box, int fromWidth, int fromHeight, const Box& to) {
    const int width = to.right - to.left, height = to.bottom - to.top;
    return Box{to.left + Scale(box.left, width, fromWidth), to.top + Scale(box.top, height, fromHeight),
               to.left + Scale(box.right, width, fromWidth), to.top + Scale(box.bottom, height, fromHeight)};
}

}  // namespace dpi
