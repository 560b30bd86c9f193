#pragma once

#include "ui/kit/TobKorvelLookAndFeel.h"

#include <map>
#include <tuple>

// The knob look-and-feel of the editor. Each knob's frame is made at screen
// resolution and kept: while a knob stands still (the usual case when the rest
// of the editor repaints: fades, meters, panels, a window expose) its frame is
// copied; when it turns, the new frame is resampled by a plain bilinear warp,
// from a copy of the artwork reduced to about its drawn size beforehand (so a
// small knob is not sampled from a much larger picture). While the knob's
// value shows, the plain cap's frame at the same angle fades out the marks
// that near it (see TobKorvelLookAndFeel::keepMarksOffValueBand). Thumbs and
// missing artwork draw as the kit's look-and-feel draws them.
class KnobFrameCache : public TobKorvelLookAndFeel
{
public:
    KnobFrameCache() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // A knob image turned by angle into a frame of w x h pixels standing for a
    // slider area of width x height units (what drawRotarySlider copies).
    juce::Image renderFrame (const juce::Image& art, int width, int height, int w, int h, float angle);

    // Frames rendered since construction (tests and benchmarks).
    int getFramesRendered() const noexcept { return framesRendered; }

private:
    struct Frame
    {
        juce::Image image; // at screen resolution
        juce::Image plain; // the plain cap likewise, made when first needed
        const juce::Image* art = nullptr;
        float angle = 0.0f, scale = 0.0f;
        juce::Rectangle<int> area;
    };

    // art reduced to about w x h pixels by halving steps (shared by knobs of one size).
    const juce::Image& reducedArt (const juce::Image& art, int w, int h);

    std::map<const juce::Slider*, Frame> frames;
    std::map<std::tuple<const void*, int, int>, juce::Image> reduced;
    int framesRendered = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobFrameCache)
};
