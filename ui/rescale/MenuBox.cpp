#include "ui/rescale/MenuBox.h"

#include "ui/rescale/Menu.h"

namespace tobRescale
{
Surface::MenuBox::MenuBox (Surface& o, Menu& menuToShow, juce::Rectangle<int> areaToPointTo, juce::Component* parent)
    : juce::CallOutBox (menuToShow, areaToPointTo, parent), owner (o)
{
    // Escape must reach the box once it is modal and focused.
    setWantsKeyboardFocus (true);
    // Above everything of the editor it opens over, also what the editor
    // brings to the front while the menu is open (the bypass dimming, dialogs).
    setAlwaysOnTop (true);
}

Surface::MenuBox::~MenuBox() = default;

bool Surface::MenuBox::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        owner.closeMenu();
        return true;
    }
    return false;
}

void Surface::MenuBox::inputAttemptWhenModal()
{
    owner.closeMenu();
}

void Surface::MenuBox::rememberFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != this && ! isParentOf (focused))
        focusBefore = focused;
}

void Surface::MenuBox::returnFocus()
{
    auto* target = focusBefore.getComponent();
    focusBefore = nullptr;
    // Only while the keys are still the box's: a focus that went elsewhere
    // (another window) stays there.
    if (target != nullptr && hasKeyboardFocus (true) && target->isShowing() && target->isEnabled())
        target->grabKeyboardFocus();
}
} // namespace tobRescale
