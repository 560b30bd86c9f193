#pragma once

#include "ui/kit/LedMeterLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

// The picture of one LED meter at the screen's pixel density, kept between
// repaints. Filling two antialiased ellipses per LED on every repaint was most
// of an open editor's cost while audio plays; here each LED is drawn once per
// size and density (dark, and lit at full brightness), an LED whose brightness
// changed is composed again from those two pictures, and a repaint is a single
// whole-pixel copy of the frame.
class LedMeterFrame
{
public:
    struct Colours
    {
        juce::Colour unlit;                                  // the dark LED
        std::array<juce::Colour, LedMeterModel::ledCount> lit; // each LED fully lit
        bool operator== (const Colours& o) const noexcept { return unlit == o.unlit && lit == o.lit; }
    };

    // Paints what lies behind the meter, in the meter's coordinates.
    using Backdrop = std::function<void (juce::Graphics&)>;

    // Renders the pictures unless they already match this size, these cells,
    // colours and density (physical pixels per component pixel); a new picture
    // starts with every LED dark. With a backdrop the frame is opaque and
    // covers the whole size, with a pixel to spare on every side.
    void prepare (juce::Point<int> size, const LedMeterLayout::Columns& cells, const Colours& colours, float pixelScale,
                  const Backdrop& backdrop);
    // The next prepare renders everything again (the backdrop changed).
    void invalidate() noexcept { frame = {}; }

    // Brightness 0..1 of one LED; composed into the frame when it changes by a
    // visible step.
    void setBrightness (int column, int led, float brightness);

    // The frame in component coordinates, on whole physical pixels.
    void draw (juce::Graphics& g) const;

    float getPixelScale() const noexcept { return scale; }

private:
    static constexpr int cellCount = LedMeterModel::columnCount * LedMeterModel::ledCount;
    // Frame pixel (margin, margin) is the component's top-left physical pixel.
    static constexpr int margin = 1;
    static int indexOf (int column, int led) noexcept { return column * LedMeterModel::ledCount + led; }
    void compose (int index);

    juce::Point<int> preparedSize;
    LedMeterLayout::Columns preparedCells {};
    Colours preparedColours {};
    float scale = 0.0f;

    juce::Image unlitSheet, frame;                 // the whole meter, physical pixels
    std::array<juce::Image, cellCount> litSprites; // each LED lit, over its area
    std::array<juce::Rectangle<int>, cellCount> areas {};
    std::array<std::vector<int>, cellCount> overlapping; // other LEDs whose areas share pixels
    std::array<int, cellCount> alphas {};          // as composed into the frame
};
