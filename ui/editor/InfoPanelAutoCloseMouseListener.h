#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class InfoPanelController;

// Closes the info panel on a mouse press anywhere in the editor outside the
// panel and its toggle. Added to the editor with addMouseListener (.., true),
// so it sees the presses of every component inside it; the pressed component
// still receives its press. Ignores presses while a dialog is open, while the
// panel is hidden and once the controller is shut down.
class InfoPanelAutoCloseMouseListener : public juce::MouseListener
{
public:
    InfoPanelAutoCloseMouseListener (InfoPanelController& controller, juce::Component& toggle);

    void mouseDown (const juce::MouseEvent&) override;

    // Whether a press at screenPosition closes the panel: it is outside both
    // areas (all in screen coordinates, so scaling and transforms do not matter).
    static bool isOutside (juce::Point<float> screenPosition, juce::Rectangle<float> panelOnScreen,
                           juce::Rectangle<float> toggleOnScreen) noexcept;

    // A component's area and an event's position in screen coordinates, through
    // every parent's transform and the desktop scale.
    static juce::Rectangle<float> screenArea (const juce::Component&);
    static juce::Point<float> screenPosition (const juce::MouseEvent&);

private:
    InfoPanelController& controller;
    juce::Component& toggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanelAutoCloseMouseListener)
};
