/*
 * Listens to the whole desktop's mouse from construction until stop(), sending button presses and
 * wheel moves through one filter that calls the owner back for components outside the watched one.
 */
#include "ui/kit/PressElsewhereWatch.h"

PressElsewhereWatch::PressElsewhereWatch (juce::Component& insideComponent, std::function<void()> onPress)
    : inside (&insideComponent), onPressElsewhere (std::move (onPress))
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

PressElsewhereWatch::~PressElsewhereWatch() { stop(); }

void PressElsewhereWatch::stop()
{
    // The flag lets the destructor run stop() again after an explicit call.
    if (listening)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    listening = false;
}

void PressElsewhereWatch::mouseDown (const juce::MouseEvent& e) { heard (e); }

void PressElsewhereWatch::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) { heard (e); }

void PressElsewhereWatch::heard (const juce::MouseEvent& e)
{
    auto* target = e.eventComponent;
    // The pointer reads null once the watched component is deleted.
    if (! listening || inside == nullptr || target == nullptr || target == inside.getComponent()
        || inside->isParentOf (target))
        return;
    if (auto callback = onPressElsewhere) // a copy: the call may delete this watch
        callback();
}
