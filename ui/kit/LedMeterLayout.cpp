/*
 * Turns a meter's size into one square cell per LED: the height alone sets the scale, then both
 * columns are centred inside the border.
 */
#include "ui/kit/LedMeterLayout.h"

#include <algorithm>

LedMeterLayout::Columns LedMeterLayout::compute (float width, float height, bool ledZeroAtBottom)
{
    constexpr int n = LedMeterModel::ledCount;
    const float innerW = std::max (0.0f, width - 2.0f * border);
    const float innerH = std::max (0.0f, height - 2.0f * border);
    // A height of 140 leaves 138 inside the border, so the scale is 0.5, with cells of 8.5 and
    // gaps of 0.75.
    const float s = std::min (1.0f, innerH / fullStackHeight);
    const float e = fullLedSize * s;
    const float g = fullGap * s;
    const float pitch = e + g;

    const float left = (innerW - (2.0f * e + g)) / 2.0f + border;
    const float top = (innerH - (n * e + (n - 1) * g)) / 2.0f + border;

    Columns columns;
    for (int c = 0; c < LedMeterModel::columnCount; ++c)
        for (int i = 0; i < n; ++i)
        {
            const int row = ledZeroAtBottom ? (n - 1 - i) : i;
            columns[(size_t) c][(size_t) i] = { left + (float) c * (e + g), top + (float) row * pitch, e, e };
        }
    return columns;
}
