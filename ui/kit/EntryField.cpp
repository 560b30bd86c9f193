#include "ui/kit/EntryField.h"

#include "ui/kit/FocusWithinWindow.h"
#include "ui/kit/KeyboardTakeBack.h"

// Looks a while after the field took the keyboard for its window, see watchTheWindowsKeyboard.
struct EntryField::KeyboardWatch : juce::Timer
{
    std::function<void()> tick;
    void timerCallback() override { tick(); }
};

EntryField::EntryField() : keyboardWatch (std::make_unique<KeyboardWatch>()), openedAtMs (juce::Time::getMillisecondCounter())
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
    if (opened || getPeer() == nullptr)
        return;

    // The owner asks for the keyboard next. The framework would send that
    // request to the X server as if the double-click were happening now, and
    // take the keyboard from a window that got it since the user's release:
    // the server ignores it, and the field takes the keyboard itself, by the rule.
    opened = true;
    whileOpening = std::make_unique<NativeFocusProbe::FocusRequestsIgnored> (getPeer()->getNativeHandle());
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<EntryField> (this)] {
        if (auto* field = safe.getComponent())
            field->settleOpening();
    });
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
    FocusWithinWindow::handOnFrom (*this);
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

void EntryField::reach (TakeBackStep step)
{
    if (onTakeBackStep)
        onTakeBackStep (step);
}

void EntryField::settleOpening()
{
    whileOpening.reset();
    // Ending already, or the window had the keyboard: the field got it (a loss since is settled as such).
    if (released || tookBack || hasKeyboardFocus (false) || ! isShowing())
        return;
    if (takeTheKeyboardIf (KeyboardTakeBack::takesAtOpening))
        return;
    // Ended as a loss of the keyboard ends it.
    escapePressed();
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
        reach (TakeBackStep::lossNoticed);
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

    reach (TakeBackStep::beforeTheLook);
    const auto nowMs = juce::Time::getMillisecondCounter();
    const bool tookIt = isShowing() && juce::Component::getCurrentlyFocusedComponent() == nullptr
                        && takeTheKeyboardIf ([this, nowMs] (const NativeFocusProbe::Look& look) {
                               const bool takes = KeyboardTakeBack::takesBack ({ openedAtMs, nowMs, typed, look });
                               reach (TakeBackStep::betweenTheLookAndTheRequest);
                               return takes;
                           });
    if (! tookIt)
        released = true;
}

bool EntryField::takeTheKeyboardIf (const std::function<bool (const NativeFocusProbe::Look&)>& rule)
{
    auto* peer = getPeer();
    if (peer == nullptr || ! NativeFocusProbe::takeKeyboardIf (peer->getNativeHandle(), rule))
        return false;
    if (! followTheWindowsKeyboard())
        return false;
    watchTheWindowsKeyboard();
    return true;
}

bool EntryField::followTheWindowsKeyboard()
{
    // Its own request for the keyboard would take it from a window that got it since.
    return FocusWithinWindow::give (*this);
}

void EntryField::watchTheWindowsKeyboard()
{
    // The framework takes the window's notice that it has the keyboard only
    // while the window still has it when the notice is handled, and reports a
    // loss only of a keyboard it took that way: a window that takes the
    // keyboard before that leaves the field focused in the framework while
    // the keys go elsewhere. For a while the field looks for itself, and
    // reports such a loss as the framework would.
    const auto untilMs = juce::Time::getMillisecondCounter() + KeyboardTakeBack::settleMs;
    keyboardWatch->tick = [this, untilMs] {
        auto* peer = getPeer();
        if (released || peer == nullptr || ! hasKeyboardFocus (false)
            || (juce::int32) (juce::Time::getMillisecondCounter() - untilMs) > 0)
        {
            keyboardWatch->stopTimer();
            return;
        }
        const auto keyboard = NativeFocusProbe::look (peer->getNativeHandle()).keyboard;
        if (keyboard != NativeFocusProbe::Keyboard::thisWindow && keyboard != NativeFocusProbe::Keyboard::unknown)
        {
            keyboardWatch->stopTimer();
            peer->handleFocusLoss();
        }
    };
    keyboardWatch->startTimer (20);
}

void EntryField::globalFocusChanged (juce::Component* focused)
{
    // Another component of this window has the keyboard and the field was
    // never told it lost it: the framework handed it back on its own (see the header).
    if (focused == nullptr || focused == this || released || ! isShowing()
        || focused->getTopLevelComponent() != getTopLevelComponent())
        return;
    if (! followTheWindowsKeyboard())
        focusLost (focusChangedDirectly); // the window lost the keyboard since: the field loses it too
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
