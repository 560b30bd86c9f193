/*
 * Turns the keys and scrim clicks that reach the host into result codes, and keeps the card
 * centred. It closes nothing itself: what a code leads to is decided by the function in onResult.
 */
#include "ui/dialogs/EmbeddedDialogHost.h"

#include "ui/dialogs/DialogLayout.h"
#include "ui/dialogs/TobModalContent.h"

namespace TobDialog
{
EmbeddedDialogHost::EmbeddedDialogHost (TobModalContent* c, std::function<void (int)> resultCallback)
    : ModalTransitionHost (c), dialogContent (c), onResult (std::move (resultCallback))
{
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (true);
    // A click on the scrim leaves the keyboard focus where it is, for example in a text field.
    setMouseClickGrabsKeyboardFocus (false);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    onResult = nullptr;
}

void EmbeddedDialogHost::deliver (int code)
{
    // A copy: the call may delete this host, and its onResult with it.
    if (auto callback = onResult)
        callback (code);
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // Closing: its result is given, and keys that still arrive here go on
    // to the editor under it.
    if (isClosing())
        return false;

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (dialogContent == nullptr)
            return false;

        const auto mods = key.getModifiers();
        // A card that does not accept plain Return can still be confirmed with Ctrl or Command
        // held.
        if (! dialogContent->acceptsReturnKey() && ! mods.isCtrlDown() && ! mods.isCommandDown())
            return false;

        deliver (1);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        deliver (0);
        return true;
    }

    return false;
}

void EmbeddedDialogHost::mouseDown (const juce::MouseEvent& e)
{
    if (! (bool) getProperties().getWithDefault ("closeOnScrimClick", false))
        return;

    // Both the bounds and the click position are in host coordinates. A click on the card itself
    // does not close.
    if (content == nullptr || ! content->getBounds().contains (e.getPosition()))
        deliver (0);
}

void EmbeddedDialogHost::resized()
{
    if (content == nullptr)
        return;

    // Width and height fall back separately. A 480 x 180 card in a 1000 x 600 host lands at (260,
    // 210).
    const int w = content->getWidth() < 1 ? Layout::defaultContentWidth : content->getWidth();
    const int h = content->getHeight() < 1 ? Layout::defaultContentHeight : content->getHeight();
    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}
} // namespace TobDialog
