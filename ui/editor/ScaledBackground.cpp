/*
 * Draws double-size artwork at half its dimensions and keeps one resampled copy for the current
 * display scale. Setting an image empties that cache; drawing rebuilds it when the scale changes,
 * then paints only the pixels under the clip.
 */
#include "ui/editor/ScaledBackground.h"

#include <cmath>

void ScaledBackground::setImage (const juce::Image& artwork)
{
    source = artwork.isValid() ? artwork.convertedToFormat (juce::Image::RGB) : juce::Image();
    // Without this reset, draw would go on showing the old picture, as it rebuilds only for an
    // invalid copy or a different scale.
    scaled = {};
    scaledFor = 0.0f;
}

void ScaledBackground::draw (juce::Graphics& g)
{
    if (! source.isValid())
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // A scale of 0 or less also takes the source, so no copy is built from it.
    const bool oneToOne = std::abs (scale - 2.0f) < 0.001f || scale <= 0.0f;

    if (! oneToOne && (! scaled.isValid() || ! juce::approximatelyEqual (scaledFor, scale)))
    {
        // Artwork 1600 pixels wide at scale 1.5 gives a copy 1200 pixels wide.
        const int w = juce::jmax (1, juce::roundToInt ((float) source.getWidth() * scale * 0.5f));
        const int h = juce::jmax (1, juce::roundToInt ((float) source.getHeight() * scale * 0.5f));
        scaled = juce::Image (juce::Image::RGB, w, h, false);
        juce::Graphics sg (scaled);
        sg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        sg.drawImageTransformed (source, juce::AffineTransform::scale ((float) w / (float) source.getWidth(),
                                                                        (float) h / (float) source.getHeight()));
        scaledFor = scale;
    }

    const auto& pixels = oneToOne ? source : scaled;
    // Derived from the rounded size, so the copy still spans exactly half the artwork: 800 units
    // over 1200 pixels is about 0.667.
    const float unitsPerPixelX = (float) source.getWidth() * 0.5f / (float) pixels.getWidth();
    const float unitsPerPixelY = (float) source.getHeight() * 0.5f / (float) pixels.getHeight();

    // Only the part inside the clip: a repaint of a few small areas then
    // touches those pixels alone, not the whole picture.
    const auto clip = g.getClipBounds().toFloat();
    const auto area = juce::Rectangle<float> (clip.getX() / unitsPerPixelX, clip.getY() / unitsPerPixelY,
                                              clip.getWidth() / unitsPerPixelX, clip.getHeight() / unitsPerPixelY)
                          .getSmallestIntegerContainer()
                          .expanded (1)
                          .getIntersection (pixels.getBounds());
    if (area.isEmpty())
        return;

    g.drawImageTransformed (pixels.getClippedImage (area),
                            juce::AffineTransform::translation ((float) area.getX(), (float) area.getY())
                                .scaled (unitsPerPixelX, unitsPerPixelY));
}
