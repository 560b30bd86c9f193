/*
 * Draws turned knob images from a per-slider cache of frames rendered at physical pixel size.
 * drawRotarySlider renders again only when the artwork, angle, scale or area differs from the
 * stored frame; renderFrame does that work from a reduced copy of the artwork, which reducedArt
 * keeps by source pixels and size. Other sliders go to the base class.
 */
#include "ui/editor/KnobFrameCache.h"

#include "ui/editor/BilinearWarp.h"

const juce::Image& KnobFrameCache::reducedArt (const juce::Image& art, int w, int h)
{
    auto& image = reduced[{ art.getPixelData(), w, h }];
    if (image.isValid())
        return image;

    // Halve while the picture is more than twice as large as drawn: each step
    // averages 2 x 2 pixels, so nothing is skipped.
    image = art.convertedToFormat (juce::Image::ARGB);
    // The result is never halved below the drawn size: 800 pixels for a drawn 150 go to 400, then
    // 200, and stop there. Artwork already smaller than twice that size is used as it is.
    while (image.getWidth() >= 2 * w && image.getHeight() >= 2 * h)
        image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);
    return image;
}

juce::Image KnobFrameCache::renderFrame (const juce::Image& art, int width, int height, int w, int h, float angle)
{
    // Where the kit's look-and-feel puts the picture: centred, scaled uniformly to fit, turned.
    const float unitsPerArtPixel = juce::jmin ((float) width / (float) art.getWidth(), (float) height / (float) art.getHeight());
    // Artwork of 200 x 100 in a 50 x 50 area gets 0.25 units per pixel; with a 100 x 100 frame it
    // is drawn 100 x 50.
    const float drawnW = (float) art.getWidth() * unitsPerArtPixel * (float) w / (float) width;
    const float drawnH = (float) art.getHeight() * unitsPerArtPixel * (float) h / (float) height;
    const auto& src = reducedArt (art, juce::roundToInt (drawnW), juce::roundToInt (drawnH));

    juce::Image frame (juce::Image::ARGB, w, h, false);
    // The picture's centre is moved to the origin first, so that it scales and turns about its
    // middle, and then to the frame's centre.
    bilinearWarp (src, frame,
                  juce::AffineTransform::translation (-(float) src.getWidth() * 0.5f, -(float) src.getHeight() * 0.5f)
                      .scaled (drawnW / (float) src.getWidth(), drawnH / (float) src.getHeight())
                      .rotated (angle)
                      .translated ((float) w * 0.5f, (float) h * 0.5f));
    return frame;
}

void KnobFrameCache::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                       juce::Slider& slider)
{
    const auto type = slider.getProperties()["knob_type"].toString();
    const auto it = knobImages.find (type);
    const bool turnedImage = it != knobImages.end() && it->second.isValid() && type != "slider" && type != "sliderBlue";
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! turnedImage || scale <= 0.0f || width <= 0 || height <= 0)
    {
        TobKorvelLookAndFeel::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle,
                                                rotaryEndAngle, slider);
        return;
    }

    const auto& art = it->second;
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const juce::Rectangle<int> area (x, y, width, height);
    // A slider seen for the first time gets an empty Frame, whose null art forces a render below.
    auto& frame = frames[&slider];

    if (frame.art != &art || frame.angle != angle || frame.scale != scale || frame.area != area
        || ! frame.image.isValid())
    {
        // 40 units at scale 1.5 give 60 pixels; the minimum of 1 keeps a tiny knob from asking for
        // an empty image.
        frame.image = renderFrame (art, width, height, juce::jmax (1, juce::roundToInt ((float) width * scale)),
                                   juce::jmax (1, juce::roundToInt ((float) height * scale)), angle);
        // The plain cap was made for the old angle and size, so it has to go with the old frame.
        frame.plain = {};
        frame.art = &art;
        frame.angle = angle;
        frame.scale = scale;
        frame.area = area;
        ++framesRendered;
    }

    // Uses the frame's rounded pixel size rather than the scale, so the frame fills the area
    // exactly: 33 units at 1.25 make 41 pixels, drawn at 33/41.
    const auto toArea = juce::AffineTransform::scale ((float) width / (float) frame.image.getWidth(),
                                                      (float) height / (float) frame.image.getHeight())
                            .translated ((float) x, (float) y);
    g.drawImageTransformed (frame.image, toArea);
    keepMarksOffValueBand (g, slider, area.toFloat(), art.getWidth(), art.getHeight(), angle, [&] {
        if (! frame.plain.isValid())
        {
            // Made at the main frame's pixel size and angle, so the same transform lays it exactly
            // over the first picture.
            frame.plain = renderFrame (plainCapOf (art), width, height, frame.image.getWidth(), frame.image.getHeight(), angle);
            ++framesRendered;
        }
        g.drawImageTransformed (frame.plain, toArea);
    });
}
