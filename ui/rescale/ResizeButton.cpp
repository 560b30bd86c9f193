/*
 * Draws a two-arrow icon that brightens while the button is hovered, pressed or marked as having
 * its menu open. Mouse entry, exit and release, setMenuOpen and each paint go through updateHover,
 * which starts a ramp when the wanted level changes. The timer then advances the brightness and
 * repaints until the ramp ends.
 */
#include "ui/rescale/RescaleLayout.h"
#include "ui/rescale/Surface.h"

namespace tobRescale
{
Surface::ResizeButton::ResizeButton (SizeProtocol::Clock c)
    : juce::Button ("Interface size"), clock (std::move (c)), icon (makeIcon()), highlightRamp (layout::fadeMs)
{
}

Surface::ResizeButton::~ResizeButton()
{
    stopTimer();
}

juce::Path Surface::ResizeButton::makeIcon()
{
    juce::Path p;
    p.startNewSubPath (4.0f, 10.0f);
    p.lineTo (4.0f, 4.0f);
    p.lineTo (10.0f, 4.0f);
    p.startNewSubPath (4.0f, 4.0f);
    p.lineTo (10.0f, 10.0f);
    p.startNewSubPath (20.0f, 14.0f);
    p.lineTo (20.0f, 20.0f);
    p.lineTo (14.0f, 20.0f);
    p.startNewSubPath (20.0f, 20.0f);
    p.lineTo (14.0f, 14.0f);
    return p;
}

void Surface::ResizeButton::setMenuOpen (bool open)
{
    menuOpen = open;
    updateHover();
    repaint();
}

void Surface::ResizeButton::updateHover()
{
    const auto t = clock();
    // Sampled before a new ramp starts, so a reversal halfway continues from the present
    // brightness instead of jumping.
    highlight = highlightRamp.valueAt (t);

    const bool lit = menuOpen || getState() != buttonNormal || isMouseOver();
    const float target = lit ? 1.0f : 0.0f;
    // Comparing with the ramp's target keeps repeated calls, such as the one from every paint,
    // from restarting a fade that is already running.
    if (target == highlightRamp.getTarget())
        return;
    highlightRamp.start (highlight, target, t);
    startTimer (layout::fadeTickMs);
}

void Surface::ResizeButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    updateHover();
}

void Surface::ResizeButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    updateHover();
}

void Surface::ResizeButton::mouseDown (const juce::MouseEvent& e)
{
    pressTracked = true;
    juce::Button::mouseDown (e);
}

void Surface::ResizeButton::mouseDrag (const juce::MouseEvent& e)
{
    if (pressTracked)
        juce::Button::mouseDrag (e);
}

void Surface::ResizeButton::mouseUp (const juce::MouseEvent& e)
{
    // Copied and cleared first, so the flag is already down when the base class handles the
    // release and may run click code.
    const bool tracked = pressTracked;
    pressTracked = false;
    if (tracked)
        juce::Button::mouseUp (e);
    else
        // A press that began elsewhere never clicks.
        setState (getLocalBounds().contains (e.getPosition()) ? buttonOver : buttonNormal);
    updateHover();
}

void Surface::ResizeButton::timerCallback()
{
    const auto t = clock();
    highlight = highlightRamp.valueAt (t);
    repaint();
    if (highlightRamp.isDoneAt (t))
        stopTimer();
}

void Surface::ResizeButton::paintButton (juce::Graphics& g, bool, bool)
{
    updateHover();

    const auto half = layout::iconStrokeWidth * 0.5f;
    // The path's bounds leave out the stroke, so half its width is added on each side before
    // fitting.
    const auto iconArea = icon.getBounds().expanded (half);
    const auto target = getLocalBounds().toFloat().reduced (layout::iconInset);
    const auto toButton = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                              .getTransformToFit (iconArea, target);

    // Alpha runs from 0.72 at rest to 1 when lit: a highlight of 0.5 gives 0.72 + 0.28 * 0.5 =
    // 0.86.
    g.setColour (juce::Colours::white.withAlpha (layout::iconRestAlpha + (1.0f - layout::iconRestAlpha) * highlight));
    g.strokePath (icon,
                  juce::PathStrokeType (layout::iconStrokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  toButton);
}
} // namespace tobRescale
