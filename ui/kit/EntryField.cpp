#include "ui/kit/EntryField.h"

#include "ui/kit/KeyboardTakeBack.h"
#include "ui/kit/NativeFocusProbe.h"

EntryField::EntryField() : openedAtMs (juce::Time::getMillisecondCounter())
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

EntryField::~EntryField()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void EntryField::focusLost (FocusChangeType cause)
{
    // Nothing of this program has the keyboard: the window lost it, the field
    // did not hand it on. Whether to take it back is settled in a call queued
    // before the base class posts its report of the loss, so the entry sees
    // the keyboard back and stays open, or sees it gone and ends.
    if (! released && juce::Component::getCurrentlyFocusedComponent() == nullptr && ! typed && ! tookBack)
    {
        tookBack = true;
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<EntryField> (this)] {
            if (auto* field = safe.getComponent())
                field->settleLoss();
        });
    }
    else
    {
        released = true;
    }
    juce::TextEditor::focusLost (cause);
}

void EntryField::settleLoss()
{
    if (released || hasKeyboardFocus (false))
        return; // ending anyway, or the window's own focus notice already gave it back

    auto* peer = getPeer();
    const KeyboardTakeBack::Loss loss { openedAtMs, juce::Time::getMillisecondCounter(), typed,
                                        peer != nullptr ? NativeFocusProbe::look (peer->getNativeHandle())
                                                        : NativeFocusProbe::Look {} };
    if (isShowing() && juce::Component::getCurrentlyFocusedComponent() == nullptr && KeyboardTakeBack::takesBack (loss))
        grabKeyboardFocus();
    else
        released = true;
}

void EntryField::globalFocusChanged (juce::Component* focused)
{
    // Another component of this window has the keyboard and the field was
    // never told it lost it: the framework handed it back on its own (see the header).
    if (focused != nullptr && focused != this && ! released && isShowing()
        && focused->getTopLevelComponent() == getTopLevelComponent())
        grabKeyboardFocus();
}

void EntryField::insertTextAtCaret (const juce::String& text)
{
    typed = typed || text.isNotEmpty();
    juce::TextEditor::insertTextAtCaret (text);
}

void EntryField::returnPressed()
{
    endEntry();
    juce::TextEditor::returnPressed();
}

void EntryField::escapePressed()
{
    endEntry();
    juce::TextEditor::escapePressed();
}
