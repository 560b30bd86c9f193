/*
 * Draws one size of the menu as a text button, with a bar and another text colour for the current
 * size and a fill that follows the mouse. Entering or leaving starts the ramp and the timer; each
 * timer call copies the ramp's value into hover and repaints. Painting only reads hover, so it
 * never moves the fade on.
 */
#include "ui/rescale/Row.h"

#include "ui/kit/ThemePalette.h"
#include "ui/rescale/RescaleLayout.h"

namespace tobRescale
{
Surface::Row::Row (int p, const juce::Font& f, SizeProtocol::Clock c)
    : juce::Button (juce::String (p) + "%"), percent (p), font (f), clock (std::move (c)), hoverRamp (layout::fadeMs)
{
    // The box keeps the keyboard focus, so Escape always reaches it.
    setWantsKeyboardFocus (false);
}

Surface::Row::~Row()
{
    stopTimer();
}

void Surface::Row::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    startHover (1.0f);
}

void Surface::Row::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    startHover (0.0f);
}

void Surface::Row::startHover (float target)
{
    // Starts from the present level, so a mouse that leaves during the fade-in turns the fade
    // round without a jump.
    hoverRamp.start (hover, target, clock());
    startTimer (layout::fadeTickMs);
}

void Surface::Row::timerCallback()
{
    const auto t = clock();
    hover = hoverRamp.valueAt (t);
    repaint();
    // Uses the same time reading as hover, so the final tick stores the end level before the timer
    // stops.
    if (hoverRamp.isDoneAt (t))
        stopTimer();
}

void Surface::Row::paintButton (juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds().toFloat();

    if (hover > 0.0f && isEnabled())
    {
        // Only the outer corners of the first and last rows are rounded, so
        // the fill follows the menu's outline.
        juce::Path fill;
        fill.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                  layout::menuCornerSize, layout::menuCornerSize,
                                  isFirst, isFirst, isLast, isLast);
        // Clamped before scaling so that the result fits a byte; a hover of 0.2 gives 51.
        const auto alpha = (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, hover) * 255.0f);
        g.setColour (ThemePalette::colour (3).withAlpha (alpha));
        g.fillPath (fill);
    }

    auto textColour = juce::Colour (layout::rowTextColour);
    if (isCurrent)
    {
        g.setColour (juce::Colour (layout::tickBarColour));
        // Centred vertically: in a row 32 high, the bar of height 16 starts at 8.
        g.fillRoundedRectangle (layout::tickBarX, (bounds.getHeight() - layout::tickBarHeight) * 0.5f,
                                layout::tickBarWidth, layout::tickBarHeight, layout::tickBarCorner);
        textColour = ThemePalette::colour (0);
    }
    // Applied after the current size's colour is chosen, so a disabled current row is dimmed too.
    if (! isEnabled())
        textColour = textColour.withMultipliedAlpha (layout::disabledRowTextAlpha);

    g.setColour (textColour);
    g.setFont (font);
    g.drawText (getName(), bounds, juce::Justification::centred, false);
}
} // namespace tobRescale
