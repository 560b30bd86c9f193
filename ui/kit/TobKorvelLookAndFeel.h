#pragma once

#include "ui/kit/TobGlobalLNF.h"

#include <functional>
#include <map>
#include <utility>

// Look of the main editor's knobs and faders, drawn from the embedded artwork.
// A slider picks its art with the component property "knob_type" (a key of
// knobImages); "tube_mode_slider" = true makes it the horizontal clip-mode
// thumb. Missing art never fails: a knob falls back to JUCE's rotary drawing,
// a thumb is simply not drawn. While an InteractiveSlider shows its value on
// the knob, the knob's marks give way to the text inside the value band.
class TobKorvelLookAndFeel : public TobGlobalLNF
{
public:
    TobKorvelLookAndFeel() = default;

    // "red", "orange", "black", "white" (knobs, scaled to fit, turned as a
    // whole) and "slider", "sliderBlue", "sliderWhite" (thumbs, double
    // resolution, drawn at half size). Filled by the owner, see loadEmbeddedImages.
    std::map<juce::String, juce::Image> knobImages;

    // The seven images decoded from the embedded resources (through
    // juce::ImageCache, so editors share them); missing ones are left out.
    static std::map<juce::String, juce::Image> loadEmbeddedImages();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;

    // Where a knob image of iw x ih pixels lands: centred in the slider, scaled
    // uniformly to fit, turned by angle (radians, clockwise from its rest).
    static juce::AffineTransform knobTransform (int iw, int ih, juce::Rectangle<float> area, float angle);

    // The knob without its pointer and index marks, made from its picture (see
    // KnobArt.h): the upper half is the lower half turned by half a turn.
    static juce::Image makePlainCap (const juce::Image& art);

    static constexpr int tubeThumbRadius = 12;

protected:
    // makePlainCap of art, made once per picture.
    const juce::Image& plainCapOf (const juce::Image& art);

    // Keeps the value text of slider clear of the knob's marks: while the value
    // band is in use, a mark that nears it fades out (see KnobMarkFade), as
    // drawPlain (the plain cap, placed exactly as the knob was drawn in area
    // from a picture of artWidth x artHeight, turned by angle) goes over it.
    static void keepMarksOffValueBand (juce::Graphics&, juce::Slider&, juce::Rectangle<float> area, int artWidth,
                                       int artHeight, float angle, const std::function<void()>& drawPlain);

private:
    // The valid image stored under key, or nullptr.
    const juce::Image* findImage (const juce::String& key) const;

    std::map<const void*, std::pair<juce::Image, juce::Image>> plainCaps; // pixel data: picture, plain cap

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TobKorvelLookAndFeel)
};
