/*
 * Draws a text button whose hover highlight and text changes are eased by one shared timer. Mouse
 * handlers set the highlight's target, setTextAnimated starts a cross-fade, and each tick samples
 * both fades and repaints until neither is running. Painting uses only the levels stored by then.
 * A popup press is withheld from juce::Button from press to release.
 */
#include "ui/kit/BarButton.h"

#include "ui/kit/BarButtonColours.h"
#include "ui/kit/PopupClick.h"
#include "ui/kit/TextShortening.h"

namespace
{
juce::uint32 now() { return juce::Time::getMillisecondCounter(); }
} // namespace

BarButton::BarButton (const juce::String& buttonText, const juce::Font& f)
    : juce::Button (buttonText), font (f)
{
}

BarButton::~BarButton()
{
    stopTimer();
}

void BarButton::setTextAnimated (const juce::String& newText)
{
    if (newText == getButtonText() && ! textFading)
        return;

    // The old text has to be taken before setButtonText replaces it. A call during a running fade
    // starts over from the text now set, not from the mix on screen.
    fadeOldText = getButtonText();
    textFadeProgress = 0.0f;
    textFading = true;

    if (newText != getButtonText())
        setButtonText (newText);

    outline.invalidate();
    textFade.start (0.0f, 1.0f, now(), fadeMs);
    startTimer (timerIntervalMs);
    repaint();
}

void BarButton::setLabelText (const juce::String& newText)
{
    if (newText == getButtonText())
        return;

    // The timer is left alone because the highlight may still need it; otherwise it stops itself
    // at its next tick.
    textFading = false;
    textFadeProgress = 1.0f;
    fadeOldText.clear();
    outline.invalidate();
    setButtonText (newText);
}

void BarButton::restartFade() { easeHoverTo (0.0f); }
void BarButton::fadeHoverIn() { easeHoverTo (1.0f); }

void BarButton::easeHoverTo (float target)
{
    // Starting from the present level avoids a jump when the direction reverses: leaving at 0.4
    // eases from 0.4 down to 0.
    hoverFade.start (hoverLevel, target, now(), fadeMs);
    startTimer (timerIntervalMs);
}

void BarButton::timerCallback()
{
    const auto t = now();
    hoverLevel = hoverFade.levelAt (t);

    if (textFading)
    {
        textFadeProgress = textFade.levelAt (t);
        if (textFade.isDoneAt (t))
        {
            textFadeProgress = 1.0f;
            textFading = false;
        }
    }

    // Tested after textFading is updated, so the tick that ends the last fade also stops the
    // timer; the repaint below still shows the end state.
    if (hoverFade.isDoneAt (t) && ! textFading)
        stopTimer();

    repaint();
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    easeHoverTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    if (! (bool) getProperties().getWithDefault ("menuHoverLock", false))
        easeHoverTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    if (Tobrek::ui::isPopupClick (e.mods))
    {
        // The press belongs to the popup: no click, no toggle, release swallowed.
        popupClickPending = true;
        easeHoverTo (1.0f);
        // The pending flag is set before this call, so a release that arrives while the handler is
        // still running is swallowed too.
        if (onPopupClick)
            onPopupClick (e);
        return;
    }

    // Clears a flag left by a popup press whose release never came, which would otherwise swallow
    // this click.
    popupClickPending = false;
    juce::Button::mouseDown (e);
    easeHoverTo (1.0f);
}

void BarButton::mouseDrag (const juce::MouseEvent& e)
{
    // A popup press never shows the button pressed.
    if (! popupClickPending)
        juce::Button::mouseDrag (e);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (popupClickPending)
    {
        popupClickPending = false;
        return;
    }

    juce::Button::mouseUp (e);
}

// Returning false leaves the key unused, so it can pass on to the parent component.
bool BarButton::keyPressed (const juce::KeyPress&) { return false; }

bool BarButton::isPresetDisplay() const
{
    return (bool) getProperties().getWithDefault ("isPresetDisplay", false);
}

BarButtonColourState BarButton::getColourState() const
{
    BarButtonColourState s;
    s.roleColours = roleColours;
    s.enabled = isEnabled();
    s.on = getToggleState();
    s.selected = selected;
    s.lightText = lightText;
    s.pinkHover = pinkHover;
    s.role = getProperties()["role"].toString();
    s.modeIndex = (int) getProperties().getWithDefault ("modeIndex", -1);
    s.hoverLevel = hoverLevel;
    return s;
}

juce::Rectangle<int> BarButton::getTextArea() const
{
    // Takes the inset off each side without going below zero: width 100 with inset 10 gives 80,
    // width 15 gives 0.
    const int w = juce::jmax (0, juce::jmax (0, getWidth() - textInset) - textInset);
    return { textInset, 0, w, getHeight() };
}

juce::String BarButton::getDisplayedText() const
{
    const auto current = getButtonText();
    if (! isPresetDisplay())
        return current;

    return shortenWithEllipsis (
        current, (float) getTextArea().getWidth(), [this] (const juce::String& s) { return measureTextWidth (s, font); },
        keptEnd);
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto colours = BarButtonColours::forState (getColourState());

    g.setColour (colours.fill);
    g.fillPath (outline.get (getLocalBounds().toFloat(), cornerRadii));

    g.setFont (font);
    const auto area = getTextArea();
    const auto shown = getDisplayedText();

    // With no old text to fade out, the new text is drawn at full strength at once.
    if (textFading && ! isPresetDisplay() && fadeOldText.isNotEmpty())
    {
        g.setColour (colours.text.withAlpha (1.0f - textFadeProgress));
        g.drawText (fadeOldText, area, justification, true);
        // This colour is for the shared drawText below; at progress 0.25 the old text has alpha
        // 0.75 and the new 0.25.
        g.setColour (colours.text.withAlpha (textFadeProgress));
    }
    else
    {
        g.setColour (colours.text);
    }

    // A preset name is already shortened to the area by the measure drawText
    // itself uses; cutting it again would drop the kept end ("... *").
    g.drawText (shown, area, justification, ! isPresetDisplay());
}
