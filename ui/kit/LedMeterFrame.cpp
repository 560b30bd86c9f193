#include "ui/kit/LedMeterFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Beyond this the pictures would be large for no visible gain; such contexts
// get them at this density, scaled.
constexpr float maxPixelScale = 8.0f;

int alphaFor (float brightness)
{
    return brightness > 0.001f ? juce::jlimit (0, 255, juce::roundToInt (brightness * 255.0f)) : 0;
}
} // namespace

void LedMeterFrame::prepare (juce::Point<int> size, const LedMeterLayout::Columns& cells, const Colours& colours,
                             float pixelScale, const Backdrop& backdrop)
{
    const float s = juce::jlimit (0.05f, maxPixelScale, std::isfinite (pixelScale) ? pixelScale : 1.0f);
    if (frame.isValid() && s == scale && size == preparedSize && cells == preparedCells && colours == preparedColours)
        return;

    preparedSize = size;
    preparedCells = cells;
    preparedColours = colours;
    scale = s;

    juce::Rectangle<float> covered ((float) size.x, (float) size.y);
    for (const auto& column : cells)
        for (const auto& cell : column)
            covered = covered.getUnion (cell);
    // A spare pixel on every side: where the meter sits between physical
    // pixels the frame snaps to the nearest one and must still cover it.
    const juce::Rectangle<int> bounds (0, 0, std::max (1, (int) std::ceil (covered.getRight() * s) + 2 * margin),
                                       std::max (1, (int) std::ceil (covered.getBottom() * s) + 2 * margin));
    const auto toFrame = juce::AffineTransform::scale (s).translated ((float) margin, (float) margin);
    unlitSheet = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    {
        juce::Graphics g (unlitSheet);
        g.addTransform (toFrame);
        if (backdrop != nullptr)
        {
            juce::Graphics::ScopedSaveState state (g);
            backdrop (g);
        }
        g.setColour (colours.unlit);
        for (const auto& column : cells)
            for (const auto& cell : column)
                g.fillEllipse (cell.reduced (LedMeterLayout::cellInset));
    }

    for (int c = 0; c < LedMeterModel::columnCount; ++c)
        for (int i = 0; i < LedMeterModel::ledCount; ++i)
        {
            const int k = indexOf (c, i);
            // The drawn LED lies inside its cell, edge pixels included.
            const auto area = ((cells[(size_t) c][(size_t) i] * s).getSmallestIntegerContainer() + juce::Point<int> (margin, margin))
                                  .getIntersection (bounds);
            areas[(size_t) k] = area;
            auto& sprite = litSprites[(size_t) k];
            sprite = juce::Image (juce::Image::ARGB, std::max (1, area.getWidth()), std::max (1, area.getHeight()), true);
            juce::Graphics g (sprite);
            g.addTransform (toFrame.translated ((float) -area.getX(), (float) -area.getY()));
            g.setColour (colours.lit[(size_t) i]);
            g.fillEllipse (cells[(size_t) c][(size_t) i].reduced (LedMeterLayout::cellInset));
        }

    // LEDs closer than a pixel share edge pixels: composing one must include
    // the other's light there.
    for (int k = 0; k < cellCount; ++k)
    {
        overlapping[(size_t) k].clear();
        for (int j = 0; j < cellCount; ++j)
            if (j != k && areas[(size_t) k].intersects (areas[(size_t) j]))
                overlapping[(size_t) k].push_back (j);
    }

    frame = unlitSheet.createCopy();
    alphas.fill (0);
}

void LedMeterFrame::setBrightness (int column, int led, float brightness)
{
    const int k = indexOf (column, led);
    const int alpha = alphaFor (brightness);
    if (! frame.isValid() || alphas[(size_t) k] == alpha)
        return;
    alphas[(size_t) k] = alpha;
    compose (k);
}

void LedMeterFrame::compose (int index)
{
    const auto area = areas[(size_t) index];
    if (area.isEmpty())
        return;

    juce::Image::BitmapData out (frame, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData dark (unlitSheet, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::readOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (out.getLinePointer (y), dark.getLinePointer (y), (size_t) (area.getWidth() * out.pixelStride));

    const auto addLight = [&] (int k) {
        const int alpha = alphas[(size_t) k];
        const auto shared = area.getIntersection (areas[(size_t) k]);
        if (alpha == 0 || shared.isEmpty())
            return;
        const juce::Image::BitmapData light (litSprites[(size_t) k], juce::Image::BitmapData::readOnly);
        const auto lightOrigin = areas[(size_t) k].getPosition();
        for (int y = shared.getY(); y < shared.getBottom(); ++y)
        {
            auto* d = reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (shared.getX() - area.getX(), y - area.getY()));
            const auto* src = reinterpret_cast<const juce::PixelARGB*> (
                light.getPixelPointer (shared.getX() - lightOrigin.x, y - lightOrigin.y));
            // The renderer's own blend, so the frame matches painting the LEDs directly.
            for (int x = 0; x < shared.getWidth(); ++x)
            {
                if (alpha >= 255)
                    d[x].blend (src[x]);
                else
                    d[x].blend (src[x], (juce::uint32) alpha + 1);
            }
        }
    };
    addLight (index);
    for (int k : overlapping[(size_t) index])
        addLight (k);
}

void LedMeterFrame::draw (juce::Graphics& g) const
{
    if (! frame.isValid())
        return;
    // Only the part inside the clip: the renderer's cost of an image grows
    // with the image's height, not with the pixels it ends up touching.
    const auto area = ((g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer().expanded (1) + juce::Point<int> (margin, margin))
                          .getIntersection (frame.getBounds());
    if (area.isEmpty())
        return;
    juce::Graphics::ScopedSaveState state (g);
    // Whole-pixel copies: where the meter sits between physical pixels the
    // frame snaps to the nearest one instead of being blurred.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageTransformed (frame.getClippedImage (area),
                            juce::AffineTransform::translation ((float) (area.getX() - margin), (float) (area.getY() - margin))
                                .scaled (1.0f / scale));
}
