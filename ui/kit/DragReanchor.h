#pragma once

#include <juce_graphics/juce_graphics.h>

// Keeps a slider's value continuous when the drag sensitivity changes in the
// middle of a drag (Shift pressed or released). JUCE's absolute drag measures
// the whole mouse travel since the press against the current sensitivity, so
// a new sensitivity would rescale the travel already made and the value would
// jump. At each change the drag is re-anchored: later positions are shifted
// along the drag axis so that the travel so far maps to the value reached.
class DragReanchor
{
public:
    // Which mouse coordinate the slider's drag follows.
    enum class Axis
    {
        none,       // drags that do not use the sensitivity (absolute linear, angle, velocity)
        horizontal, // travel = x
        vertical,   // travel = -y (up increases)
        diagonal    // travel = x - y
    };

    void begin (juce::Point<float> position, double proportion, int pixelsForFullRange, Axis axis);

    // The position to hand to the slider. When pixelsForFullRange differs from
    // the one in use, the drag is re-anchored at the previous position (where
    // the slider stands at currentProportion); the travel since then already
    // counts at the new rate.
    juce::Point<float> adjust (juce::Point<float> position, double currentProportion, int pixelsForFullRange);

    void end() { active = false; }
    bool isActive() const noexcept { return active; }


private:
    float travel (juce::Point<float> p) const;
    juce::Point<float> shifted (juce::Point<float> p, float by) const;

    bool active = false;
    Axis axis = Axis::none;
    float startTravel = 0.0f;
    float lastTravel = 0.0f; // of the previous raw position
    double startProportion = 0.0;
    int pixels = 1;
    float offset = 0.0f;
};
