#include "ui/kit/InlineInputCapsule.h"

#include "ui/kit/ThinCaret.h"

#include <algorithm>
#include <cmath>

InlineInputCapsule::InlineInputCapsule (Clock c)
    : clock (std::move (c))
{
    setVisible (false);
    setAlpha (0.0f);
    setOpaque (false);
    setWantsKeyboardFocus (false);
}

InlineInputCapsule::~InlineInputCapsule()
{
    // The field may still hold the focus: losing it while it is destroyed must
    // not call back into an owner that may be going away.
    detachCallbacks();
}

void InlineInputCapsule::detachCallbacks()
{
    stopTimer();
    onCommit = nullptr;
    onCancel = nullptr;
    onDismissed = nullptr;
    textField.onEnd = nullptr;
    textField.onFocusLost = nullptr;
    textField.onTextChange = nullptr;
}

juce::uint32 InlineInputCapsule::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounter();
}

void InlineInputCapsule::begin (juce::Component* parent, const juce::Rectangle<int>& area, juce::Colour colour,
                                const juce::Font& font)
{
    setVisible (true);
    if (parent != nullptr)
        parent->addChildComponent (this);
    centre = { area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2 };
    widestField = area.getWidth() - 2 * captionMargin;
    addAndMakeVisible (textField);
    // Where the font sets two figures too tight for the caret between them, the
    // open entry spaces its letters a little, as far as an ordinary value still
    // shows whole: the caret never covers a character.
    const auto spaceForCaret = [this, font] {
        ThinCaret::spaceForCaret (textField, font, (float) (widestField - textField.getBorder().getLeftAndRight()));
    };
    spaceForCaret();
    fitToText();
    textField.setOpaque (false);
    textField.setJustification (juce::Justification::centred);
    textField.setMultiLine (false);
    textField.setReturnKeyStartsNewLine (false);
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::highlightColourId, juce::TextEditor::focusedOutlineColourId })
        textField.setColour (id, juce::Colours::transparentBlack);
    // The caret's colour is the owner's to pick: apart from the text's.
    for (auto id : { juce::TextEditor::textColourId, juce::TextEditor::highlightedTextColourId })
        textField.setColour (id, colour);
    // About as much room before the text as the field keeps after it, inside
    // an even border: the text is centred on the caption, and the caret has
    // room before a scrolled start.
    textField.setBorder (juce::BorderSize<int> (1));
    textField.setIndents (ThinCaret::roomBeforeText,
                          std::max (0, (textField.getHeight() - juce::roundToInt (font.getHeight())) / 2));
    textField.onTextChange = [this, spaceForCaret] {
        spaceForCaret();
        fitToText();
    };
    textField.setText ({}, false);
    textField.setCaretVisible (true);

    textField.onEnd = [this] (bool takeValue) {
        if (takeValue)
            commit();
        else
            cancel();
    };
    // A loss the field has already undone (see EntryField) ends nothing.
    textField.onFocusLost = [this] {
        if (! textField.hasKeyboardFocus (true))
            cancel();
    };

    textField.grabKeyboardFocus();

    state = opening;
    stateStartMs = now();
    startTimer (fadeTickMs);
    toFront (true);
}

void InlineInputCapsule::fitToText()
{
    // A text wider than the field would scroll its start out of view ("-12.5dB"
    // would read "2.5dB"): grow around the same centre instead, as far as the
    // caption reaches. Beyond that the field clips the text and scrolls it.
    const auto font = textField.getFont();
    const int standardField = capsuleWidth - 2 * fieldInset;
    const int textWidth = (int) std::ceil (font.getStringWidthFloat (textField.getText())) + caretRoom;
    int width = juce::jlimit (standardField, std::max (standardField, widestField), textWidth) + 2 * fieldInset;
    if (auto* parent = getParentComponent())
        width = std::min (width, std::max (capsuleWidth, parent->getWidth()));

    setBounds (centre.x - width / 2, centre.y - capsuleHeight / 2, width, capsuleHeight);
    const int f = juce::roundToInt (font.getHeight()) + 2;
    const int fieldWidth = getWidth() > 2 * fieldInset ? getWidth() - 2 * fieldInset : 0;
    textField.setBounds (fieldInset, std::max (0, (getHeight() - f) / 2), fieldWidth, std::max (0, f));
}

void InlineInputCapsule::commit()
{
    if (state == closing)
        return;
    state = closing; // before the callback: a focus change inside it must not cancel too
    textField.endEntry();
    const auto text = textField.getText().trim();
    juce::Component::SafePointer<InlineInputCapsule> self (this);
    if (onCommit)
        onCommit (text);
    if (self != nullptr)
    {
        handKeyboardBack();
        startClosing();
    }
}

void InlineInputCapsule::cancel()
{
    if (state == closing)
        return;
    state = closing;
    textField.endEntry();
    juce::Component::SafePointer<InlineInputCapsule> self (this);
    if (onCancel)
        onCancel();
    if (self != nullptr)
    {
        handKeyboardBack();
        startClosing();
    }
}

void InlineInputCapsule::handKeyboardBack()
{
    // The field would hold the keyboard through the closing fade and then drop
    // it on deletion to no component at all: the editor's shortcut keys would
    // do nothing until the next click.
    textField.handKeyboardBack();
}

void InlineInputCapsule::startClosing()
{
    state = closing;
    stateStartMs = now();
    startTimer (fadeTickMs);
}

void InlineInputCapsule::tickFade()
{
    const auto elapsed = (float) (juce::uint32) (now() - stateStartMs);

    if (state == opening)
    {
        const auto t = fadeInMs > 0 ? std::clamp (elapsed / (float) fadeInMs, 0.0f, 1.0f) : 1.0f;
        setAlpha (t);
        if (t >= 1.0f)
        {
            state = open;
            stopTimer();
        }
    }
    else if (state == closing)
    {
        const auto t = fadeOutMs > 0 ? std::clamp (elapsed / (float) fadeOutMs, 0.0f, 1.0f) : 1.0f;
        setAlpha (1.0f - t);
        if (t >= 1.0f)
        {
            stopTimer();
            if (onDismissed)
                onDismissed();
            delete this;
        }
    }
    else
    {
        stopTimer();
    }
}
