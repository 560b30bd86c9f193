/*
 * Paints a raised panel from back to front: shadow layers, body gradient, gloss band, shade band
 * and border. The shadows are blurred images that getShadowImage makes on demand and keeps in one
 * process-wide map. Making and placing an image both rely on marginFor, so the padding added
 * around the shape is subtracted again when it is drawn.
 */
#include "ui/kit/SoftShadow.h"

#include "ui/kit/StackBlur.h"

#include <array>
#include <cstdint>
#include <map>

namespace
{
using ShadowKey = std::array<int32_t, 5>; // width, height, corner x 100, radius, ARGB bits

std::map<ShadowKey, juce::Image>& shadowCache()
{
    // Kept until the process ends and never cleared: the set of panel sizes is
    // small and fixed by the layout. An image made before the map makes sure
    // the images' own bookkeeping outlives the map at exit.
    static std::map<ShadowKey, juce::Image> cache = [] {
        const juce::Image warmUp (juce::Image::ARGB, 1, 1, true);
        return std::map<ShadowKey, juce::Image>();
    }();
    return cache;
}

// The blur reaches radius pixels past the shape, so its fade ends inside this padding; a radius of
// 52 gives 110.
int marginFor (int radius) { return 2 * radius + 6; }
} // namespace

const juce::Image& getShadowImage (int width, int height, juce::Colour colour, int blurRadius, float cornerRadius)
{
    const int w = juce::jmax (1, width);
    const int h = juce::jmax (1, height);
    const int r = juce::jmax (2, blurRadius);
    // Built from the clamped values, so radii 0 and 2 share an image. The corner is stored in
    // hundredths: 12.0 becomes 1200.
    const ShadowKey key { w, h, juce::roundToInt (cornerRadius * 100.0f), r, (int32_t) colour.getARGB() };

    auto& cache = shadowCache();
    if (const auto it = cache.find (key); it != cache.end())
        return it->second;

    const int margin = marginFor (r);
    juce::Image image (juce::Image::ARGB, w + 2 * margin, h + 2 * margin, true);
    {
        // The inner scope ends the drawing before the blur reads the pixels.
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) margin, (float) margin, (float) w, (float) h, cornerRadius);
    }
    Tobrek::ui::stackBlur (image, juce::jmin (r, Tobrek::ui::maxStackBlurRadius));

    // A std::map does not move its entries, so references handed out earlier stay valid as images
    // are added.
    return cache.emplace (key, std::move (image)).first->second;
}

size_t getShadowImageCacheSize() { return shadowCache().size(); }

void drawSoftShadow (juce::Graphics& g, const SoftPanelStyle& style, juce::Rectangle<float> bounds)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float c = style.cornerRadius;

    const juce::Graphics::ScopedSaveState saved (g);

    juce::Path outline;
    outline.addRoundedRectangle (x, y, w, h, c);
    g.reduceClipRegion (outline);

    struct Layer { juce::Colour colour; int radius; float spread, offset; };
    const Layer layers[] = {
        { style.shadowColour1, style.shadowRadius1, style.shadowSpread1, style.shadowOffsetY1 },
        { style.shadowColour2, style.shadowRadius2, style.shadowSpread2, style.shadowOffsetY2 },
    };

    // drawImageAt uses the current opacity, so a translucent colour set by the caller would
    // otherwise thin the shadows.
    g.setOpacity (1.0f);
    for (const auto& layer : layers)
    {
        if (layer.colour.getAlpha() == 0)
            continue;

        const float s = layer.spread;
        const auto& image = getShadowImage (juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, w + 2.0f * s))),
                                            juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, h + 2.0f * s))),
                                            layer.colour, layer.radius, c);
        // Needs the same radius clamp as getShadowImage, or the shadow shifts. With x 100, spread
        // 8 and radius 52, the image starts at 100 - 8 - 110 = -18.
        const int p = marginFor (juce::jmax (2, layer.radius));
        g.drawImageAt (image, juce::roundToInt (x - s) - p, juce::roundToInt (y - s + layer.offset) - p);
    }

    g.setGradientFill (juce::ColourGradient::vertical (style.bodyTopColour, y, style.bodyBottomColour, y + h));
    g.fillPath (outline);

    const float iw = juce::jmax (0.0f, w - 3.0f);
    const float ih = juce::jmax (0.0f, h - 3.0f);
    const float top = y + 1.5f;

    // For a height of 100 at y 0, the gloss runs from 1.5 to 47.5 and the shade from 46.5 to 98.5.
    // The minimum keeps both within the inset area of very low panels.
    const float gh = juce::jmin (ih, 0.46f * h);
    if (gh > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient::vertical (style.glossColour, top,
                                                           style.glossColour.withAlpha (0.0f), top + gh));
        g.fillRect (juce::Rectangle<float> (x + 1.5f, top, iw, gh));
    }

    const float sh = juce::jmin (ih, 0.52f * h);
    const float st = top + ih - sh;
    if (sh > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient::vertical (style.shadeColour.withAlpha (0.0f), st,
                                                           style.shadeColour, st + sh));
        g.fillRect (juce::Rectangle<float> (x + 1.5f, st, iw, sh));
    }

    g.setColour (style.borderColour);
    // The half-pixel inset puts a one-pixel stroke on whole pixels when the bounds are whole.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), c,
                            style.borderThickness);
}
