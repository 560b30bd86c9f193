/*
 * Draws sliders and knobs from embedded pictures, picked by properties set on each slider, and
 * hands any slider without a matching picture type to the stock JUCE drawing. Faders move an
 * unrotated thumb along a track, while knobs rotate the whole picture about its centre. On a knob
 * that reports a visible value band, a second copy of the art without its marks is blended over
 * the first, ring by ring, to fade the marks near the band.
 */
#include "ui/kit/TobKorvelLookAndFeel.h"

#include "state/EmbeddedResources.h"
#include "ui/kit/InteractiveSlider.h"
#include "ui/kit/KnobArt.h"
#include "ui/kit/KnobMarkFade.h"

#include <cstring>

namespace
{
struct KnobImage
{
    // Matched against a slider's "knob_type" property, so a key changed here must change wherever
    // that property is set.
    const char* key;
    const char* resource;
};

constexpr KnobImage embeddedKnobImages[] = {
    { "red", "BRASHIVORE_KNOB_RED_png" },
    { "orange", "brashivore_KNOB_ORANGE_png" },
    { "black", "BRASHIVORE_KNOB_BLACK_png" },
    { "white", "BRASHIVORE_KNOB_WHITE_png" },
    { "slider", "brashivore_SLIDER_png" },
    { "sliderBlue", "BRASHIVORE_SLIDER_BLUE_png" },
    { "sliderWhite", "BRASHIVORE_SLIDER_WHITE_png" },
};

juce::String knobType (const juce::Slider& s) { return s.getProperties()["knob_type"].toString(); }
bool isTubeModeSlider (const juce::Slider& s) { return (bool) s.getProperties().getWithDefault ("tube_mode_slider", false); }

// Thumb art is double resolution: drawn at half its pixel size at (left, top).
void drawThumb (juce::Graphics& g, const juce::Image& image, float left, float top)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f).translated (left, top));
}

float halfWidth (const juce::Image& image) { return (float) image.getWidth() * 0.5f; }
float halfHeight (const juce::Image& image) { return (float) image.getHeight() * 0.5f; }

// Clamp that tolerates a thumb larger than its track (keeps it at the start).
float clampStart (float value, float lo, float hi) { return juce::jmax (lo, juce::jmin (value, hi)); }
} // namespace

// Art that is absent or fails to decode gets no entry, so a lookup for its key later yields null
// instead of an invalid image.
std::map<juce::String, juce::Image> TobKorvelLookAndFeel::loadEmbeddedImages()
{
    std::map<juce::String, juce::Image> images;

    for (const auto& art : embeddedKnobImages)
    {
        int size = 0;
        if (const char* data = findEmbeddedResource (art.resource, size); data != nullptr && size > 0)
            if (auto image = juce::ImageCache::getFromMemory (data, size); image.isValid())
                images[art.key] = image;
    }

    return images;
}

// The pointer refers into the map itself, so it holds only while that entry stays in place.
const juce::Image* TobKorvelLookAndFeel::findImage (const juce::String& key) const
{
    const auto it = knobImages.find (key);
    return it != knobImages.end() && it->second.isValid() ? &it->second : nullptr;
}

// The order matters: the picture's centre goes to the origin first, so that scaling and rotation
// leave it fixed, and only then moves to the middle of the area. The smaller ratio keeps the
// proportions: 200 x 200 art in an 80 x 100 area is scaled by 0.4 to 80 x 80.
juce::AffineTransform TobKorvelLookAndFeel::knobTransform (int iw, int ih, juce::Rectangle<float> area, float angle)
{
    const float scale = juce::jmin (area.getWidth() / (float) iw, area.getHeight() / (float) ih);
    return juce::AffineTransform::translation (-(float) iw * 0.5f, -(float) ih * 0.5f)
        .scaled (scale)
        .followedBy (juce::AffineTransform::rotation (angle))
        .translated (area.getCentreX(), area.getCentreY());
}

// Replaces the upper half with the lower half turned by 180 degrees, which removes marks drawn in
// the upper half. In 100 x 100 art, pixel (50, 10) is taken from (49, 89). With an odd height the
// middle row stays as it was.
juce::Image TobKorvelLookAndFeel::makePlainCap (const juce::Image& art)
{
    const auto source = art.convertedToFormat (juce::Image::ARGB);
    // A real copy is needed because the conversion may return the same shared pixels when the art
    // is already ARGB.
    auto plain = source.createCopy();
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (plain, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < to.height / 2; ++y)
        for (int x = 0; x < to.width; ++x)
            std::memcpy (to.getPixelPointer (x, y), from.getPixelPointer (from.width - 1 - x, from.height - 1 - y),
                         (size_t) to.pixelStride);
    return plain;
}

const juce::Image& TobKorvelLookAndFeel::plainCapOf (const juce::Image& art)
{
    // The picture is kept with its plain cap, so its pixel data (the key) stays its own.
    auto& entry = plainCaps[art.getPixelData()];
    // A new entry starts with an invalid image, so the cap is built on first use and reused at
    // every later repaint.
    if (! entry.second.isValid())
        entry = { art, makePlainCap (art) };
    return entry.second;
}

void TobKorvelLookAndFeel::keepMarksOffValueBand (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<float> area,
                                                  int artWidth, int artHeight, float angle,
                                                  const std::function<void()>& drawPlain)
{
    const auto* interactive = dynamic_cast<const InteractiveSlider*> (&slider);
    const float level = interactive != nullptr ? juce::jlimit (0.0f, 1.0f, interactive->getValueBandLevel()) : 0.0f;
    // Past this point the level is above zero, which also means the slider is an InteractiveSlider
    // and the pointer is not null.
    if (level <= 0.0f || artWidth <= 0 || artHeight <= 0)
        return;

    // The width the knob has on screen, with the same fit as knobTransform; the ring radii are
    // fractions of it.
    const float width = (float) artWidth * juce::jmin (area.getWidth() / (float) artWidth, area.getHeight() / (float) artHeight);
    const auto centre = area.getCentre();
    const auto band = interactive->getValueBand().toFloat();

    // Each mark has a ring of the opaque body to itself; there the plain cap
    // drawn over the knob at some opacity blends the mark away and changes
    // nothing else.
    struct Zone
    {
        const KnobArt::Mark& mark;
        float from, to;
    };
    const Zone zones[] = { { KnobArt::pointer, 0.0f, KnobArt::capRadius },
                           { KnobArt::indexMark, KnobArt::capRadius, KnobArt::marksRadius } };
    for (const auto& zone : zones)
    {
        // Both factors must call for hiding: at level 0.5 and visibility 0.2 the plain cap is
        // drawn at opacity 0.4, and a fully visible mark gives 0 and is skipped.
        const float hide = level * (1.0f - KnobMarkFade::visibility (zone.mark, centre, width, angle, band));
        if (hide <= 0.0f)
            continue;

        juce::Path ring;
        for (float r : { zone.to, zone.from })
            if (r > 0.0f)
                ring.addEllipse (juce::Rectangle<float> (2.0f * r * width, 2.0f * r * width).withCentre (centre));
        // Even-odd filling turns the inner circle into a hole; a zone that starts at 0 has no
        // inner circle and stays a full disc.
        ring.setUsingNonZeroWinding (false);

        // Restores clip and opacity after each zone; without it the second ring would be cut by
        // the first one's clip.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (ring);
        g.setOpacity (hide);
        drawPlain();
    }
}

void TobKorvelLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Checked before the knob type, so this property wins over it. If the picture is missing
    // nothing is drawn, with no stock slider in its place.
    if (isTubeModeSlider (slider))
    {
        // Horizontal thumb centred on the position, kept inside the track.
        if (const auto* image = findImage ("sliderWhite"))
        {
            // Half the pixel size is the full size on screen. For a thumb 20 wide on a track from
            // 0 to 100, position 5 gives a left edge of -5, held at 0, and position 98 gives 88,
            // held at 80.
            const float dw = halfWidth (*image), dh = halfHeight (*image);
            drawThumb (g, *image, clampStart (sliderPos - dw * 0.5f, (float) x, (float) (x + width) - dw),
                       (float) y + (float) height * 0.5f - dh * 0.5f);
        }
        return;
    }

    const auto type = knobType (slider);

    if (type == "slider" || type == "sliderBlue")
    {
        // Vertical thumb.
        if (const auto* image = findImage (type))
        {
            const float dw = halfWidth (*image), dh = halfHeight (*image);
            drawThumb (g, *image, (float) x + ((float) width - dw) * 0.5f,
                       clampStart (sliderPos - dh * 0.5f, (float) y, (float) (y + height) - dh));
        }
        return;
    }

    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                            slider);
}

void TobKorvelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPosProportional, float rotaryStartAngle,
                                             float rotaryEndAngle, juce::Slider& slider)
{
    const auto type = knobType (slider);
    const auto* image = findImage (type);

    if (image == nullptr)
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle,
                                                rotaryEndAngle, slider);
        return;
    }

    if (type == "sliderBlue")
    {
        // A fader drawn by a rotary-style slider: bottom at 0, top at 1.
        const float dw = halfWidth (*image), dh = halfHeight (*image);
        // Top edge of the thumb at value 0. With y 0, height 100 and a thumb 20 high this is 80,
        // and a proportion of 0.25 puts the edge at 60.
        const float bottom = (float) (y + height) - dh;
        drawThumb (g, *image, (float) x + ((float) width - dw) * 0.5f,
                   bottom + ((float) y - bottom) * sliderPosProportional);
        return;
    }

    if (type == "slider")
    {
        // Turns the proportion into a thumb centre that stays one radius inside either end, then
        // reuses the linear drawing. For height 100 and radius 10 the centre runs from 90 up to
        // 10, so 0.25 gives 70.
        const float r = (float) getSliderThumbRadius (slider);
        const float minPos = (float) (y + height) - r;
        const float maxPos = (float) y + r;
        drawLinearSlider (g, x, y, width, height, minPos + (maxPos - minPos) * sliderPosProportional, minPos, maxPos,
                          juce::Slider::LinearVertical, slider);
        return;
    }

    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto transform = knobTransform (image->getWidth(), image->getHeight(), area, angle);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (*image, transform);
    // The plain cap uses the very same transform so that it lies exactly over the knob, and it is
    // only built once a mark has to fade.
    keepMarksOffValueBand (g, slider, area, image->getWidth(), image->getHeight(), angle,
                           [&] { g.drawImageTransformed (plainCapOf (*image), transform); });
}

int TobKorvelLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // Same precedence as in drawLinearSlider: the tube property decides before the knob type is
    // read.
    if (isTubeModeSlider (slider))
        return tubeThumbRadius;

    const auto type = knobType (slider);

    if (type == "slider" || type == "sliderBlue" || type == "sliderWhite")
        if (const auto* image = findImage (type))
            return juce::jmax (2, juce::roundToInt ((float) juce::jmax (image->getWidth(), image->getHeight()) / 4.0f));

    return juce::LookAndFeel_V4::getSliderThumbRadius (slider);
}
