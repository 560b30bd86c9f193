#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/CaptionFade.h"
#include "ui/kit/DragReanchor.h"
#include "ui/kit/ValueOverlayFade.h"

#include <functional>
#include <memory>

class EntryField;
class InlineInputCapsule;
namespace TobUI
{
class DeferredInlineEditors;
}

// The slider of the editor's knobs and of the developer page. On top of
// juce::Slider: fine drag with Shift, the value shown while the control is
// touched (drawn on the slider, or in a linked caption label that fades from
// its name to the value and back), its own value texts and strict parser, and
// a typed value entry opened by a double-click. Message thread only.
class InteractiveSlider : public juce::Slider, private juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    // clock: milliseconds of a monotonic counter (the millisecond counter when empty).
    explicit InteractiveSlider (Clock clock = {});
    ~InteractiveSlider() override;

    // Set by the owner.
    std::function<juce::String (double)> textFromValue;                              // empty: two decimals
    std::function<double (const juce::String& text, double currentValue)> valueFromText; // empty: built-in parser
    bool valueOverlay = true;     // draw the value on the slider while it is highlighted
    float valueFontHeight = 18.0f;
    bool valueFontBold = false;
    bool valueFontJost = false;   // takes precedence over bold
    juce::Component::SafePointer<juce::Label> caption; // not owned
    juce::String captionText;     // the caption's resting text
    int dragPixels = 500;         // mouse travel for the full range
    int fineDragPixels = 4000;    // the same with Shift held
    // A double-click opens the typed value entry; without it, the double-click
    // is the framework slider's (a return to its double-click value).
    bool typedEntry = true;

    // The label editor opened over a slider without a caption.
    class InlineEditLabel : public juce::Label
    {
    public:
        InlineEditLabel (juce::Colour textColour, float fontHeight, bool bold, bool jost);

        const juce::Colour textColour;
        const float fontHeight;
        const bool bold;
        const bool jost;

        // The text field while the label edits, else null.
        EntryField* getEntryField() const noexcept;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        juce::Component::SafePointer<EntryField> entryField;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineEditLabel)
    };

    // Closes any inline editor at once, without a commit, and restores the caption.
    void dismissInlineEditor();

    bool isInlineEditorOpen() const noexcept { return editorOpen; }
    float getHighlightLevel() const noexcept;

    // The band across the middle of the slider in which its value is drawn (and
    // the value editor without a caption opens): valueFontHeight + 6 tall.
    juce::Rectangle<int> getValueBand() const noexcept;
    // How strongly that band is in use: the overlay's level while the value is
    // drawn, 1 while the value editor is open there, else 0. A look-and-feel
    // keeps the band clear of anything that would cross the text.
    float getValueBandLevel() const noexcept;
    int getCaptionState() const noexcept { return captionFade.getState(); }
    InlineEditLabel* getInlineLabel() const noexcept { return inlineLabel.get(); }
    InlineInputCapsule* getInlineCapsule() const noexcept;

    // The animation timer's tick; public so that tests can drive time.
    void tickAnimation();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    void timerCallback() override { tickAnimation(); }

    juce::uint32 now() const;
    bool hasCaption() const noexcept { return caption != nullptr; }
    juce::Font valueFont() const;
    // The caret of a typed value: the caret colour set on this slider, else one no value text uses.
    juce::Colour caretColour() const;
    DragReanchor::Axis dragAxis (const juce::ModifierKeys& mods) const;
    int dragPixelsFor (const juce::ModifierKeys& mods) const;
    void runTimerEvery (int intervalMs);
    void applyCaption (CaptionFade::Text text);
    void setCaptionText (const juce::String& text);

    void openLabelEditor();
    void commitLabelEdit();
    void openCapsuleEditor();
    void commitCapsule (const juce::String& text);
    void cancelCapsule();
    void applyTypedValue (const juce::String& text);

    Clock clock;
    CaptionFade captionFade;
    ValueOverlayFade overlayFade;
    DragReanchor dragAnchor;
    int postEditHoldMs = -1;
    bool editorOpen = false;
    std::unique_ptr<InlineEditLabel> inlineLabel;
    juce::Component::SafePointer<InlineInputCapsule> inlineCapsule;
    std::unique_ptr<TobUI::DeferredInlineEditors> deferredEditors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
