#pragma once

#include "ui/kit/CornerShape.h"
#include "ui/kit/SmoothFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct BarButtonColourState;

// The interface's one text button: a rounded shape coloured by its state, its
// "role" and "modeIndex" properties (see BarButtonColours), an eased hover
// highlight, an optional cross-fade between old and new text, and popup clicks
// (right button, or Ctrl + left button on every system) reported through
// onPopupClick instead of clicking. Keys never click it.
//
// Component properties read: "role", "modeIndex", "menuHoverLock" (the highlight
// stays when the mouse leaves) and "isPresetDisplay" (long text is shortened
// with "...", never cross-faded).
class BarButton : public juce::Button, private juce::Timer
{
public:
    BarButton (const juce::String& buttonText, const juce::Font& font);
    ~BarButton() override;

    std::function<void (const juce::MouseEvent&)> onPopupClick;
    juce::Font font;
    bool selected = false;    // the current choice (A/B): counts as on
    bool lightText = false;
    Tobrek::ui::CornerRadii cornerRadii { 6.0f, 6.0f, 6.0f, 6.0f }; // TL, TR, BL, BR
    bool roleColours = false;
    bool pinkHover = false;
    juce::Justification justification = juce::Justification::centred;
    int textInset = 0;
    // For a preset display: the end of its text that shortening keeps (the
    // modified marker); the name before it gives way instead.
    juce::String keptEnd;

    // Changes the text with a 250 ms cross-fade; nothing if it is unchanged and no fade runs.
    void setTextAnimated (const juce::String& newText);
    // Changes the text at once (ending any cross-fade); nothing if unchanged.
    void setLabelText (const juce::String& newText);
    // Eases the highlight from where it is back to 0.
    void restartFade();
    // Eases the highlight from where it is up to full, as a mouse entry does
    // (a menu opened from the button holds it there with "menuHoverLock").
    void fadeHoverIn();
    // Owners call this after changing cornerRadii (a change is also noticed at paint).
    void invalidateOutline() noexcept { outline.invalidate(); }

    float getHoverLevel() const noexcept { return hoverLevel; }
    float getHoverTarget() const noexcept { return hoverFade.getTarget(); }
    bool isTextFading() const noexcept { return textFading; }

    // The colour inputs as they are now (enabled state, toggle, properties, hover).
    BarButtonColourState getColourState() const;
    // The text area and the text drawn there (shortened for a preset display).
    juce::Rectangle<int> getTextArea() const;
    juce::String getDisplayedText() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    static constexpr juce::uint32 fadeMs = Tobrek::ui::SmoothFade::defaultDurationMs;
    static constexpr int timerIntervalMs = 16;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void timerCallback() override;
    void easeHoverTo (float target);
    bool isPresetDisplay() const;

    float hoverLevel = 0.0f;
    Tobrek::ui::SmoothFade hoverFade;
    juce::String fadeOldText;
    float textFadeProgress = 1.0f;
    Tobrek::ui::SmoothFade textFade;
    bool textFading = false;
    bool popupClickPending = false;
    Tobrek::ui::CornerShape outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
