#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace tobRescale
{
// Sits behind joined button bars and fills the seam between each touching
// pair of buttons, so no background line shows between their edges.
class JoinedUnderlay : public juce::Component
{
public:
    static constexpr int maxPairs = 3;
    static constexpr int seamWidth = 2;

    JoinedUnderlay();
    ~JoinedUnderlay() override;

    // The strip (two units wide, centred on the seam) that joins `left` and
    // `right`; none unless left's right edge is right's x with equal y and height.
    static std::optional<juce::Rectangle<int>> seamBetween (juce::Rectangle<int> left, juce::Rectangle<int> right);

    void setPair (int index, juce::Component* left, juce::Component* right);
    void setSeamColour (juce::Colour c);
    juce::Colour getSeamColour() const noexcept { return colour; }

    void paint (juce::Graphics&) override;

private:
    struct Pair
    {
        juce::Component::SafePointer<juce::Component> left, right;
    };

    // Bounds of `c` in this component's coordinates.
    juce::Rectangle<int> boundsHere (juce::Component& c) const;

    std::array<Pair, maxPairs> pairs;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JoinedUnderlay)
};
} // namespace tobRescale
