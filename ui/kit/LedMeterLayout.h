#pragma once

#include "ui/kit/LedMeterModel.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the LEDs of a meter lie: two columns of round cells, centred, scaled
// down for meters shorter than a full stack and never scaled up.
class LedMeterLayout
{
public:
    static constexpr float fullLedSize = 17.0f;
    static constexpr float fullGap = 1.5f;
    static constexpr float border = 1.0f; // kept free on every side
    static constexpr float fullStackHeight = LedMeterModel::ledCount * fullLedSize
                                             + (LedMeterModel::ledCount - 1) * fullGap; // 276
    static constexpr float cellInset = 0.08f; // each LED is drawn this much inside its cell

    using Column = std::array<juce::Rectangle<float>, LedMeterModel::ledCount>;
    using Columns = std::array<Column, LedMeterModel::columnCount>;

    // LED cells for a meter of width x height; LED 0 at the bottom or at the top.
    static Columns compute (float width, float height, bool ledZeroAtBottom);
};
