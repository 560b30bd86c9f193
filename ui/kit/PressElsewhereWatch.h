#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Tells its owner when the user presses a mouse button (any button) or turns
// the wheel anywhere in this program's windows outside one component, however
// the window system moves the keyboard on that click: some hosts keep the
// keyboard in their own window, so the press may never move the framework's
// focus. It hears the press once the component under the mouse has had it,
// before the drag or release that follows. Message thread only.
class PressElsewhereWatch : private juce::MouseListener
{
public:
    // `inside` and the components inside it count as here; `onPressElsewhere`
    // may delete the watch (and its owner).
    PressElsewhereWatch (juce::Component& inside, std::function<void()> onPressElsewhere);
    ~PressElsewhereWatch() override;

    // Hears nothing more.
    void stop();

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void heard (const juce::MouseEvent&);

    juce::Component::SafePointer<juce::Component> inside;
    std::function<void()> onPressElsewhere;
    bool listening = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PressElsewhereWatch)
};
