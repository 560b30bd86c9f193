#include "ui/kit/InteractiveSlider.h"

#include "ui/kit/DeferredInlineEditors.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/EntryField.h"
#include "ui/kit/InlineInputCapsule.h"
#include "ui/kit/SliderValueText.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/ThinCaret.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::Font valueFontFor (float height, bool bold, bool jost)
{
    if (jost)
        return makeJostFont (height);
    return bold ? makeMontserratBoldFont (height) : makeMontserratFont (height);
}

constexpr int standardPostEditHoldMs = ValueOverlayFade::holdMs;
} // namespace

//==============================================================================
InteractiveSlider::InlineEditLabel::InlineEditLabel (juce::Colour colour, float height, bool isBold, bool isJost)
    : juce::Label ({}, {}), textColour (colour), fontHeight (height), bold (isBold), jost (isJost)
{
}

EntryField* InteractiveSlider::InlineEditLabel::getEntryField() const noexcept
{
    return entryField.getComponent();
}

juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    auto* ed = new EntryField();
    entryField = ed;
    // Return, Tab and Escape end the entry as they are typed (the label's
    // own handling, which would run later, from a posted message).
    ed->onEnd = [this, ed] (bool takeValue) {
        if (takeValue)
            textEditorReturnKeyPressed (*ed);
        else
            textEditorEscapeKeyPressed (*ed);
    };
    ed->setOpaque (false);
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        ed->setColour (id, juce::Colours::transparentBlack);
    for (auto id : { juce::TextEditor::textColourId, juce::TextEditor::highlightedTextColourId })
        ed->setColour (id, textColour);
    ed->setJustification (juce::Justification::centred);
    ed->setMultiLine (false);
    ed->setFont (valueFontFor (fontHeight, bold, jost));
    ed->setBorder (juce::BorderSize<int> (1)); // even, with the room before the text: centred on the knob
    return ed;
}

//==============================================================================
InteractiveSlider::InteractiveSlider (Clock c)
    : clock (std::move (c)), deferredEditors (std::make_unique<TobUI::DeferredInlineEditors>())
{
    setTextBoxIsEditable (false);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

InteractiveSlider::~InteractiveSlider()
{
    caption = nullptr; // its owner may already have destroyed it
    dismissInlineEditor();
    stopTimer();
    deferredEditors.reset();
    inlineLabel.reset();
    textFromValue = nullptr;
    valueFromText = nullptr;
}

juce::uint32 InteractiveSlider::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounter();
}

float InteractiveSlider::getHighlightLevel() const noexcept
{
    return hasCaption() ? captionFade.getHighlightLevel() : overlayFade.getLevel();
}

juce::Rectangle<int> InteractiveSlider::getValueBand() const noexcept
{
    const int band = juce::roundToInt (valueFontHeight + 6.0f);
    return { 0, (getHeight() - band) / 2, getWidth(), band };
}

float InteractiveSlider::getValueBandLevel() const noexcept
{
    if (editorOpen)
        return hasCaption() ? 0.0f : 1.0f; // a capsule opens over the caption instead
    return valueOverlay ? getHighlightLevel() : 0.0f;
}

InlineInputCapsule* InteractiveSlider::getInlineCapsule() const noexcept
{
    return inlineCapsule.getComponent();
}

juce::Colour InteractiveSlider::caretColour() const
{
    return isColourSpecified (juce::CaretComponent::caretColourId) ? findColour (juce::CaretComponent::caretColourId)
                                                                     : ThemePalette::colour (7);
}

juce::Font InteractiveSlider::valueFont() const
{
    return valueFontFor (valueFontHeight, valueFontBold, valueFontJost);
}

void InteractiveSlider::runTimerEvery (int intervalMs)
{
    if (intervalMs > 0)
        startTimer (intervalMs);
    else
        stopTimer();
}

void InteractiveSlider::setCaptionText (const juce::String& text)
{
    if (caption != nullptr)
        caption->setText (text, juce::dontSendNotification);
}

void InteractiveSlider::applyCaption (CaptionFade::Text text)
{
    if (caption != nullptr)
    {
        if (text == CaptionFade::Text::value)
            setCaptionText (getTextFromValue (getValue()));
        else if (text == CaptionFade::Text::name && captionText.isNotEmpty())
            setCaptionText (captionText);
        caption->setAlpha (captionFade.getCaptionAlpha());
    }
    runTimerEvery (captionFade.needsTicks() ? CaptionFade::tickMs : 0);
    repaint();
}

void InteractiveSlider::tickAnimation()
{
    if (hasCaption())
    {
        applyCaption (captionFade.tick (now()));
        return;
    }
    runTimerEvery (overlayFade.tick (now()));
    repaint();
}

//==============================================================================
DragReanchor::Axis InteractiveSlider::dragAxis (const juce::ModifierKeys& mods) const
{
    // Velocity drags move by each event's own delta and never jump.
    const bool swapped = getVelocityModeIsSwappable() && mods.testFlags (juce::ModifierKeys::ctrlAltCommandModifiers);
    if (getVelocityBasedMode() != swapped)
        return DragReanchor::Axis::none;

    const auto style = getSliderStyle();
    const bool followsMouse = getSliderSnapsToMousePosition();
    if (style == RotaryHorizontalDrag)
        return DragReanchor::Axis::horizontal;
    if (style == RotaryVerticalDrag)
        return DragReanchor::Axis::vertical;
    if (style == RotaryHorizontalVerticalDrag)
        return DragReanchor::Axis::diagonal;
    if (! followsMouse && (style == LinearHorizontal || style == LinearBar))
        return DragReanchor::Axis::horizontal;
    if (! followsMouse && (style == LinearVertical || style == LinearBarVertical))
        return DragReanchor::Axis::vertical;
    return DragReanchor::Axis::none; // angle drags and linear drags that follow the mouse
}

int InteractiveSlider::dragPixelsFor (const juce::ModifierKeys& mods) const
{
    return std::max (1, mods.isShiftDown() ? fineDragPixels : dragPixels);
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    const int pixels = dragPixelsFor (e.mods);
    setMouseDragSensitivity (pixels);
    dragAnchor.begin (e.position, valueToProportionOfLength (getValue()), pixels, dragAxis (e.mods));

    juce::Component::SafePointer<InteractiveSlider> self (this);
    juce::Slider::mouseDown (e);
    if (self == nullptr)
        return;

    if (hasCaption())
    {
        applyCaption (captionFade.press (now()));
        return;
    }
    runTimerEvery (overlayFade.show());
    repaint();
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    const int pixels = dragPixelsFor (e.mods);
    // Re-anchored where Shift changes, so the value carries on from where it is.
    const auto position = dragAnchor.adjust (e.position, valueToProportionOfLength (getValue()), pixels);
    setMouseDragSensitivity (pixels);

    if (isEnabled())
        juce::Slider::mouseDrag (e.withNewPosition (position));
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    dragAnchor.end();

    juce::Component::SafePointer<InteractiveSlider> self (this);
    juce::Slider::mouseUp (e);
    if (self == nullptr)
        return;

    if (hasCaption())
    {
        captionFade.release (now());
        applyCaption (CaptionFade::Text::unchanged);
        return;
    }
    overlayFade.show();
    runTimerEvery (overlayFade.holdThenFade (now()));
    repaint();
}

double InteractiveSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // A track narrower than the thumb has no length: JUCE then divides by zero.
    if (! std::isfinite (attemptedValue))
        return getValue();
    return juce::Slider::snapValue (attemptedValue, dragMode);
}

//==============================================================================
double InteractiveSlider::getValueFromText (const juce::String& text)
{
    return SliderValueText::valueFromTypedText (text, getValue(), getMinimum(), getMaximum(), valueFromText);
}

juce::String InteractiveSlider::getTextFromValue (double value)
{
    return textFromValue ? textFromValue (value) : SliderValueText::format (value);
}

void InteractiveSlider::valueChanged()
{
    repaint();
    if (hasCaption() && getHighlightLevel() > 0.0f)
        setCaptionText (getTextFromValue (getValue())); // the caption follows the value while shown
}

void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    const auto level = getHighlightLevel();
    if (! valueOverlay || editorOpen || level <= 0.0f)
        return;

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    const auto alpha = std::min (255, juce::roundToInt ((float) colour.getAlpha() * level));
    g.setColour (colour.withAlpha ((juce::uint8) alpha));
    g.setFont (valueFont());
    g.drawText (SliderValueText::withoutNegativeZero (getTextFromValue (getValue())), getValueBand(),
                juce::Justification::centred, true);
}

//==============================================================================
void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (editorOpen || ! isEnabled())
        return;

    if (! typedEntry)
    {
        juce::Slider::mouseDoubleClick (e);
        return;
    }

    if (hasCaption())
        openCapsuleEditor();
    else
        openLabelEditor();
}

void InteractiveSlider::applyTypedValue (const juce::String& text)
{
    const auto v = getValueFromText (text);
    if (v != getValue())
    {
        // A typed value reaches the host as one gesture, as a drag does, so an
        // automation lane in write mode records it.
        const juce::Slider::ScopedDragNotification gesture (*this);
        setValue (v, juce::sendNotificationSync);
    }
}

void InteractiveSlider::openLabelEditor()
{
    editorOpen = true;
    runTimerEvery (overlayFade.hide());
    repaint();

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    auto label = std::make_unique<InlineEditLabel> (colour, valueFontHeight, valueFontBold, valueFontJost);
    addAndMakeVisible (*label);
    const int h = juce::roundToInt (valueFontHeight + 2.0f);
    label->setBounds (0, std::max (0, (getHeight() - h) / 2), getWidth(), std::max (0, h));
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textColourId, colour);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (valueFont());
    label->setText ({}, juce::dontSendNotification);
    label->setEditable (true, true, true); // a loss of focus discards the typing

    postEditHoldMs = standardPostEditHoldMs;
    if (inlineLabel != nullptr)
        inlineLabel->onEditorHide = nullptr;
    inlineLabel = std::move (label);
    // Set before the editor shows, so even an editor that closes at once commits.
    inlineLabel->onEditorHide = [this] { commitLabelEdit(); };
    inlineLabel->showEditor();

    if (inlineLabel == nullptr)
        return;
    // The framework's label goes modal while it edits: it would then pull the
    // keyboard back from any other window of this program that takes it (a
    // second instance's editor in the same host), and swallow the press on
    // another control. The entry ends on a loss of focus instead, as the
    // fader's does, and the other control still gets its press.
    inlineLabel->exitModalState (0);
    if (auto* ed = inlineLabel->getCurrentTextEditor())
    {
        ed->setText ({}, false);
        ed->moveCaretToEnd();
        ed->setMultiLine (false);
        ed->setCaretVisible (true);
        ed->setColour (juce::CaretComponent::caretColourId, caretColour());
        ed->setJustification (juce::Justification::centred);
        // About as much room before the text as the field keeps after it: for
        // the caret where a long text is scrolled to its start.
        ed->setIndents (ThinCaret::roomBeforeText,
                        std::max (0, juce::roundToInt ((inlineLabel->getHeight() - valueFontHeight) / 2.0f)));
        // Where the font sets two figures too tight for the caret between them
        // (the small knobs, a small interface size), the open entry spaces its
        // letters a little, as far as an ordinary value still shows whole: the
        // caret never covers a character.
        const auto view = (float) (ed->getWidth() - ed->getBorder().getLeftAndRight());
        const auto spaceForCaret = [ed, font = valueFont(), view] { ThinCaret::spaceForCaret (*ed, font, view); };
        spaceForCaret();
        ed->onTextChange = spaceForCaret;
        ed->grabKeyboardFocus();
    }
}

void InteractiveSlider::commitLabelEdit()
{
    if (inlineLabel == nullptr)
        return;

    // Escape and a loss of focus leave the label's text empty: the value stays.
    applyTypedValue (inlineLabel->getText().trim());
    if (auto* field = inlineLabel->getEntryField())
        field->handKeyboardBack();

    editorOpen = false;
    overlayFade.show();
    // A press on this knob ended the entry: its value shows for as long as the
    // press lasts, as for any press, and fades after the release.
    runTimerEvery (isMouseButtonDown() ? 0
                                       : overlayFade.holdThenFade (now(), postEditHoldMs > 0 ? postEditHoldMs
                                                                                          : standardPostEditHoldMs));
    postEditHoldMs = -1;
    repaint();

    // The label is inside its own callback: hide it now, delete it later.
    inlineLabel->setVisible (false);
    deferredEditors->add (std::move (inlineLabel));
}

void InteractiveSlider::openCapsuleEditor()
{
    if (inlineCapsule != nullptr || caption == nullptr)
        return;

    captionFade.hideForEditor();
    stopTimer();
    editorOpen = true;
    caption->setAlpha (0.0f);
    caption->setVisible (true);
    repaint();

    auto* capsule = new InlineInputCapsule (clock); // owns itself
    inlineCapsule = capsule;
    juce::Component::SafePointer<InteractiveSlider> self (this);
    capsule->onCommit = [self] (const juce::String& text) { if (self != nullptr) self->commitCapsule (text); };
    capsule->onCancel = [self] { if (self != nullptr) self->cancelCapsule(); };
    capsule->onDismissed = [self] { if (self != nullptr) self->inlineCapsule = nullptr; };

    auto* parent = caption->getParentComponent() != nullptr ? caption->getParentComponent()
                                                            : static_cast<juce::Component*> (this);
    capsule->begin (parent, caption->getBounds(), caption->findColour (juce::Label::textColourId), caption->getFont());
    capsule->getTextField().setColour (juce::CaretComponent::caretColourId, caretColour());
}

void InteractiveSlider::commitCapsule (const juce::String& text)
{
    applyTypedValue (text);
    editorOpen = false;
    if (caption != nullptr)
        setCaptionText (getTextFromValue (getValue()));
    // Unchanged or not, the value fades in, is held, and gives way to the name.
    captionFade.showCommittedValue (now());
    applyCaption (CaptionFade::Text::unchanged);
}

void InteractiveSlider::cancelCapsule()
{
    editorOpen = false;
    // A press on this slider cancelled the entry: its own animation has begun.
    if (captionFade.isMouseDown())
        return;
    captionFade.showNameAgain (now());
    applyCaption (CaptionFade::Text::name);
}

void InteractiveSlider::dismissInlineEditor()
{
    if (auto* capsule = inlineCapsule.getComponent())
    {
        capsule->detachCallbacks();
        capsule->setVisible (false);
        delete capsule;
    }
    inlineCapsule = nullptr;

    if (inlineLabel != nullptr)
    {
        if (auto* ed = inlineLabel->getCurrentTextEditor())
            ed->setCaretVisible (false);
        inlineLabel->onEditorHide = nullptr;
        removeChildComponent (inlineLabel.get());
        inlineLabel.reset();
    }

    editorOpen = false;
    overlayFade.hide();
    captionFade.reset();
    if (caption != nullptr)
    {
        if (captionText.isNotEmpty())
            setCaptionText (captionText);
        caption->setAlpha (1.0f);
        caption->setVisible (true);
    }
    stopTimer();
    repaint();
}
