#pragma once

#include "ui/rescale/Surface.h"

namespace tobRescale
{
// The call-out box that holds the menu inside the content. While modal,
// Escape or a click anywhere outside it closes the menu.
class Surface::MenuBox : public juce::CallOutBox
{
public:
    MenuBox (Surface& owner, Menu& menu, juce::Rectangle<int> areaToPointTo, juce::Component* parent);
    ~MenuBox() override;

    bool keyPressed (const juce::KeyPress&) override;
    void inputAttemptWhenModal() override;

private:
    Surface& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBox)
};
} // namespace tobRescale
