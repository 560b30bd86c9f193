#include "ui/kit/EntryField.h"

EntryField::EntryField()
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

EntryField::~EntryField()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

bool EntryField::isPointerOverWindow() const
{
    auto* window = getTopLevelComponent();
    return window != nullptr && window->getScreenBounds().contains (juce::Desktop::getMousePosition());
}

void EntryField::focusLost (FocusChangeType cause)
{
    // Nothing of this program has the keyboard: the window lost it, the field
    // did not hand it on. With the pointer still over the window, that is the
    // host settling the click that opened the entry, not the user going
    // elsewhere. Taking the keyboard back is queued before the base class posts
    // its report of the loss, so the entry sees the keyboard back and stays open.
    if (juce::Component::getCurrentlyFocusedComponent() == nullptr && ! typed && ! tookBack && isPointerOverWindow())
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
