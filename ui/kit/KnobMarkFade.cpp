#include "ui/kit/KnobMarkFade.h"

#include <algorithm>
#include <cmath>

namespace KnobMarkFade
{
float visibility (const KnobArt::Mark& mark, juce::Point<float> centre, float pictureWidth, float angle,
                  juce::Rectangle<float> band) noexcept
{
    const float margin = markMargin * pictureWidth;
    const float inner = mark.inner * pictureWidth - margin;
    const float outer = mark.outer * pictureWidth + margin;
    const float halfWidth = mark.halfWidth * pictureWidth + margin;

    // The bar runs along (sin a, -cos a) from the centre; its sides stand off
    // that line by halfWidth, which reaches |sin a| of it up or down.
    const float up = -std::cos (angle);
    const float side = halfWidth * std::abs (std::sin (angle));
    const float a = centre.y + inner * up, b = centre.y + outer * up;
    const float top = std::min (a, b) - side, bottom = std::max (a, b) + side;

    const float gap = std::max ({ band.getY() - bottom, top - band.getBottom(), 0.0f });
    return juce::jlimit (0.0f, 1.0f, gap / fadeUnits);
}
} // namespace KnobMarkFade
