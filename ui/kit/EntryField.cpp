#include "ui/kit/EntryField.h"

EntryField::EntryField()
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
    // did not hand it on. Taking it back is queued before the base class posts
    // its report of the loss, so the entry sees the keyboard back and stays open.
    if (juce::Component::getCurrentlyFocusedComponent() == nullptr && ! typed && ! tookBack)
    {
        tookBack = true;
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<EntryField> (this)] {
            if (auto* field = safe.getComponent(); field != nullptr && field->isShowing()
                                                   && juce::Component::getCurrentlyFocusedComponent() == nullptr)
                field->grabKeyboardFocus();
        });
    }
    else
    {
        released = true;
    }
    juce::TextEditor::focusLost (cause);
}

void EntryField::globalFocusChanged (juce::Component* focused)
{
    // Another component has the keyboard and the field was never told it lost
    // it: the framework handed it back on its own (see the header).
    if (focused != nullptr && focused != this && ! released && isShowing())
        grabKeyboardFocus();
}

void EntryField::insertTextAtCaret (const juce::String& text)
{
    typed = typed || text.isNotEmpty();
    juce::TextEditor::insertTextAtCaret (text);
}
