/*
 * Compares the screen position of a mouse press with the panel's and the toggle's areas and, when
 * it lies outside both, closes the panel through the controller.
 */
#include "ui/editor/InfoPanelAutoCloseMouseListener.h"

#include "ui/editor/InfoPanelController.h"

InfoPanelAutoCloseMouseListener::InfoPanelAutoCloseMouseListener (InfoPanelController& c, juce::Component& t)
    : controller (c), toggle (t)
{
}

bool InfoPanelAutoCloseMouseListener::isOutside (juce::Point<float> p, juce::Rectangle<float> panelOnScreen,
                                                 juce::Rectangle<float> toggleOnScreen) noexcept
{
    // The toggle's area is excluded because its own click also toggles: closing here on the press
    // would let that click open the panel again.
    return ! panelOnScreen.contains (p) && ! toggleOnScreen.contains (p);
}

juce::Rectangle<float> InfoPanelAutoCloseMouseListener::screenArea (const juce::Component& c)
{
    return c.localAreaToGlobal (c.getLocalBounds().toFloat());
}

juce::Point<float> InfoPanelAutoCloseMouseListener::screenPosition (const juce::MouseEvent& e)
{
    if (e.eventComponent == nullptr)
        return e.position;
    return e.eventComponent->localPointToGlobal (e.position);
}

void InfoPanelAutoCloseMouseListener::mouseDown (const juce::MouseEvent& e)
{
    if (controller.isShutDown() || ! controller.isOpen())
        return;

    const auto& hooks = controller.getHooks();
    // An empty hook counts as no dialog open.
    if (hooks.isDialogOpen != nullptr && hooks.isDialogOpen())
        return;

    // The panel is known to be open at this point, so toggle() can only close it.
    if (isOutside (screenPosition (e), screenArea (controller.getPanel()), screenArea (toggle)))
        controller.toggle();
}
