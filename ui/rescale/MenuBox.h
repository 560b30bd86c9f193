#pragma once

#include "ui/rescale/Surface.h"

namespace tobRescale
{
// The call-out box that holds the menu inside the content. While modal,
// Escape or a click anywhere outside it closes the menu. It takes the keyboard
// while open and hands it back to the component that had it before (a
// dialog's text field), so typing goes on where it was.
class Surface::MenuBox : public juce::CallOutBox
{
public:
    MenuBox (Surface& owner, Menu& menu, juce::Rectangle<int> areaToPointTo, juce::Component* parent);
    ~MenuBox() override;

    bool keyPressed (const juce::KeyPress&) override;
    void inputAttemptWhenModal() override;

    // Notes the component with the keyboard focus, before the box takes it.
    void rememberFocus();
    // Gives the keyboard back to that component, if the box still has it and
    // the component is still there, showing and enabled.
    void returnFocus();

private:
    Surface& owner;
    juce::Component::SafePointer<juce::Component> focusBefore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBox)
};
} // namespace tobRescale
