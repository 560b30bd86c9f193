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

void EntryField::parentHierarchyChanged()
{
    juce::TextEditor::parentHierarchyChanged();
    if (pressWatch == nullptr && ! ended)
        if (auto* holder = getParentComponent())
            pressWatch = std::make_unique<PressElsewhereWatch> (*holder, [this] { pressedElsewhere(); });
}

void EntryField::endEntry()
{
    ended = released = true;
    // Refused from now on, also when the window gets the keyboard back and the
    // framework returns it to whatever had it when the window lost it; keys it
    // still gets are not typing.
    setWantsKeyboardFocus (false);
    if (pressWatch != nullptr)
        pressWatch->stop();
}

void EntryField::pressedElsewhere()
{
    // As a loss of the keyboard does, before anything else: the owner drops the
    // typing and closes the entry (the label editor deletes this field then).
    if (ended || ! isShowing())
        return;
    juce::Component::SafePointer<EntryField> self (this);
    escapePressed();
    if (self != nullptr)
        handKeyboardBack();
}

void EntryField::handKeyboardBack()
{
    endEntry();
    if (! hasKeyboardFocus (false))
        return;
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        if (c->getWantsKeyboardFocus() && c->isShowing())
        {
            c->grabKeyboardFocus();
            return;
        }
    }
    giveAwayKeyboardFocus();
}

bool EntryField::keyPressed (const juce::KeyPress& key)
{
    if (ended)
        return false; // the entry is over: the key is for the components around it

    // Handled here, before the framework's text editor, which would only post
    // them: keys typed right behind find the entry closed and the keyboard
    // back with the editor. Tab takes the value too, rather than moving the
    // keyboard on to the next control (in the Standalone, its window's own
    // buttons). Either may delete this field.
    if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::tabKey))
    {
        returnPressed();
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        escapePressed();
        return true;
    }
    return juce::TextEditor::keyPressed (key);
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
    if (auto end = onEnd) // a copy: the call may delete this field
        end (true);
    else
        juce::TextEditor::returnPressed();
}

void EntryField::escapePressed()
{
    endEntry();
    if (auto end = onEnd)
        end (false);
    else
        juce::TextEditor::escapePressed();
}
