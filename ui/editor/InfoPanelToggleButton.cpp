/*
 * Eases a highlight level between 0 and 1 as the pointer enters, presses or leaves the button. The
 * mouse handlers start a fade towards a target, and the timer's ticks update the level and repaint
 * until the fade is done.
 */
#include "ui/editor/InfoPanelToggleButton.h"

InfoPanelToggleButton::InfoPanelToggleButton (Clock c) : clock (std::move (c))
{
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        setColour (id, juce::Colours::transparentBlack);

    setWantsKeyboardFocus (false);
    setLookAndFeel (&hitboxLook);
}

InfoPanelToggleButton::~InfoPanelToggleButton()
{
    stopTimer();
    // The look is a member and is destroyed before the Component base, so the button must let go
    // of it first.
    setLookAndFeel (nullptr);
}

juce::uint32 InfoPanelToggleButton::now() const
{
    return clock != nullptr ? clock() : juce::Time::getMillisecondCounter();
}

void InfoPanelToggleButton::fadeTo (float target)
{
    // Starting from the current level keeps a reversal in mid-fade from jumping.
    fade.start (hoverLevel, target, now());
    startTimer (timerIntervalMs);
}

void InfoPanelToggleButton::tick()
{
    const auto t = now();
    hoverLevel = fade.levelAt (t);
    if (fade.isDoneAt (t))
        stopTimer();
    repaint();
}

void InfoPanelToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    fadeTo (1.0f);
}

void InfoPanelToggleButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    fadeTo (0.0f);
}

void InfoPanelToggleButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    fadeTo (1.0f);
}

void InfoPanelToggleButton::mouseUp (const juce::MouseEvent& e)
{
    // No fade starts here: the highlight stays until the pointer leaves.
    juce::TextButton::mouseUp (e);
}
