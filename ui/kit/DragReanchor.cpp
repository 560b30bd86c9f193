#include "ui/kit/DragReanchor.h"

#include <algorithm>

void DragReanchor::begin (juce::Point<float> position, double proportion, int pixelsForFullRange, Axis a)
{
    active = true;
    axis = a;
    startTravel = travel (position);
    lastTravel = startTravel;
    startProportion = proportion;
    pixels = std::max (1, pixelsForFullRange);
    offset = 0.0f;
}

float DragReanchor::travel (juce::Point<float> p) const
{
    switch (axis)
    {
        case Axis::horizontal: return p.x;
        case Axis::vertical:   return -p.y;
        case Axis::diagonal:   return p.x - p.y;
        case Axis::none:       break;
    }
    return 0.0f;
}

juce::Point<float> DragReanchor::shifted (juce::Point<float> p, float by) const
{
    switch (axis)
    {
        case Axis::horizontal:
        case Axis::diagonal:   return { p.x + by, p.y };
        case Axis::vertical:   return { p.x, p.y - by };
        case Axis::none:       break;
    }
    return p;
}

juce::Point<float> DragReanchor::adjust (juce::Point<float> position, double currentProportion, int pixelsForFullRange)
{
    if (! active || axis == Axis::none)
        return position;

    const int newPixels = std::max (1, pixelsForFullRange);
    if (newPixels != pixels)
    {
        // The slider computes start + (travel + offset - startTravel) / pixels;
        // choose the offset that maps the previous position to the current
        // proportion, so only the travel from there on uses the new rate.
        pixels = newPixels;
        offset = (float) (startTravel - lastTravel + (currentProportion - startProportion) * pixels);
    }
    lastTravel = travel (position);
    return shifted (position, offset);
}

