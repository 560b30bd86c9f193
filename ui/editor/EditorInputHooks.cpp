// Clicks on the editor's bar buttons, the command numbers the shortcut keys
// produce, and the editor's own G key. Every parameter change made here runs
// inside one change gesture, so the host records it as the user's.
#include "ui/editor/BrashivoreAudioProcessorEditor.h"

#include "ui/editor/Commands.h"
#include "ui/editor/InfoPanelLinks.h"
#include "ui/presets/PresetBarController.h"

namespace
{
// Mouse clicks and shortcut commands meet in buttonClicked: the preset and delta commands call it
// directly, and the advanced-panel command reaches it through the toggle's synchronous
// notification. From there each button goes to its own handler, and the two choice buttons step
// their parameter with advanceChoice and label themselves from the index it returns. The handlers
// run on the message thread and rely on the destroying check made at both entrances. The
// oversampling lock-out is shared state: a click sets the deadline here, and
// updateOversamplingLockout clears it and enables the button again.
constexpr int clickFlashRiseMs = 60;
constexpr int clickFlashFallMs = 260;
constexpr float clickFlashPeak = 0.4f;
constexpr juce::uint32 oversamplingLockoutMs = 500;

juce::String limiterModeText (int mode)
{
    // Any mode other than 0 or 1 reads as AGGRO. The -1 of a failed advanceChoice never gets here,
    // because clickLimiterMode returns first.
    return mode == 0 ? "OFF" : (mode == 1 ? "SAFE" : "AGGRO");
}

void setValueInGesture (juce::RangedAudioParameter& param, float normalised)
{
    // Begin and end must stay paired around the one value, which is normalised to 0..1 and not in
    // the parameter's own range.
    param.beginChangeGesture();
    param.setValueNotifyingHost (normalised);
    param.endChangeGesture();
}

bool shortcutsEnabled (BrashivoreAudioProcessor& p)
{
    return (p.getInterfaceFlags().shortcutsFlags.load() & InterfaceFlags::shortcutsEnabledBit) != 0;
}
} // namespace

//==============================================================================
bool BrashivoreAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // With the keyboard on the editor itself there is nothing to move on to
    // inside it; the framework would move it out to the window's controls.
    if (key.isKeyCode (juce::KeyPress::tabKey) && hasKeyboardFocus (false))
        return true;

    // Returning false hands the key on to the parent components, so any key not used here must end
    // in false. The second argument tells the check whether the user is typing in a text field.
    if (! TobDialog::isDeveloperPageKey (key, TobDialog::isTextEditorFocused()))
        return false;

    toggleDeveloperPage();
    return true;
}

void BrashivoreAudioProcessorEditor::handleCommandMessage (int command)
{
    // A posted command can still be delivered while the editor is being torn down.
    if (destroying.load())
        return;

    // The key listener already holds these back while a dialog is open; a
    // command from anywhere else gets the same rule.
    if (Commands::isBlockedWhileDialogOpen (command) && isDialogTakingKeys())
        return;

    switch (command)
    {
        case Commands::toggleAdvancedPanel:
            // The synchronous notification runs buttonClicked before this call returns, and that
            // opens or closes the panel. setAdvancedPanelOpen sets the same toggle without
            // notification, so the two don't call each other in a loop.
            advancedToggle.setToggleState (! advancedToggle.getToggleState(), juce::sendNotificationSync);
            break;

        case Commands::switchSlot:
            selectSlot (processor.isStateA() ? 1 : 0);
            break;

        case Commands::toggleBypass:
            // The parameter is flipped, not the button, which follows through its attachment. The
            // value is normalised, so 0.0 becomes 1.0 and anything from 0.5 upwards becomes 0.0.
            if (auto* bypass = processor.getValueTreeState().getParameter (ParamIds::bypass))
                setValueInGesture (*bypass, bypass->getValue() < 0.5f ? 1.0f : 0.0f);
            break;

        case Commands::copySlot:
            copyActiveSlotToOther();
            break;

        case Commands::openPresetBrowser:
            showPresetCalloutMenu();
            break;

        case Commands::nextPreset:
            buttonClicked (&nextPresetButton);
            break;

        case Commands::previousPreset:
            buttonClicked (&prevPresetButton);
            break;

        case Commands::toggleDelta:
            // These conditions are tested when the command is delivered, since the focus or an
            // open dialog may have changed after the key was pressed.
            if (shortcutsEnabled (processor) && ! TobDialog::isTextEditorFocused() && ! isDialogTakingKeys())
            {
                // buttonClicked copies the button's toggle state into the flag, so the button must
                // hold the wanted state first. It is derived from the flag itself, because the
                // button only catches up with the flag on the 100 ms timer.
                deltaButton.setToggleState (! processor.getInterfaceFlags().deltaListen.load(),
                                            juce::dontSendNotification);
                buttonClicked (&deltaButton);
            }
            break;

        default:
            break; // numbers no command uses
    }
}

//==============================================================================
void BrashivoreAudioProcessorEditor::buttonClicked (juce::Button* b)
{
    if (destroying.load() || b == nullptr)
        return;

    // Buttons that are not a BarButton fail the cast and get no flash. The preset display is left
    // out by address, and the flash comes before the action, so a handler that returns early still
    // shows that the click arrived.
    if (auto* bar = dynamic_cast<BarButton*> (b); bar != nullptr && bar != &presetDisplay && isUsersClick (*bar))
        flashClick (*bar);

    if (b == &advancedToggle)
        setAdvancedPanelOpen (advancedToggle.getToggleState());
    else if (b == &oversamplingButton)
        clickOversampling();
    else if (b == &limiterModeButton)
        clickLimiterMode();
    else if (b == &stereoModeButton)
        clickStereoMode();
    else if (b == &msButton)
        clickMidSide();
    else if (b == &deltaButton)
    {
        auto& delta = processor.getInterfaceFlags().deltaListen;
        delta.store (deltaButton.getToggleState());
        deltaButton.setToggleState (delta.load(), juce::dontSendNotification);
    }
    else if (b == &slotAButton)
        selectSlot (0);
    else if (b == &slotBButton)
        selectSlot (1);
    else if (b == &prevPresetButton)
        showPreviousPreset();
    else if (b == &nextPresetButton)
        showNextPreset();
    else if (b == &presetDisplay)
        togglePresetCallout();
    else if (b == &manualButton)
        InfoPanelLinks::openInBrowser (InfoPanelLinks::manualUrl());
    else if (b == &websiteButton)
        InfoPanelLinks::openInBrowser (InfoPanelLinks::productUrl());
    else if (b == &shortcutsButton)
    {
        tobUiShortcuts::setShortcutsEnabled (processor, ! shortcutsEnabled (processor));
        updateShortcutsToggle();
    }
    // "BYP" and anything else: the flash only ("Bypass" follows through its attachment).
}

bool BrashivoreAudioProcessorEditor::isUsersClick (const BarButton& b) const
{
    // "Bypass" moved by the host or by automation reaches BYP as a click
    // through its parameter attachment; only the pointer's click flashes it.
    return &b != &bypassButton || b.isMouseOver (true);
}

void BrashivoreAudioProcessorEditor::flashClick (BarButton& b)
{
    // One overlay serves all the buttons, so it takes on the corners of the clicked one before it
    // is placed over it. A new click therefore takes the flash away from the previous button.
    clickFlash.cornerRadii = b.cornerRadii;
    flashOverlayOver (clickFlash, b, juce::Colours::white, clickFlashRiseMs, clickFlashFallMs, clickFlashPeak, 1);
    clickFlash.toFront (false);
}

// Steps to the following choice, wraps at the end and returns the new index, or -1 if the ID names
// no choice parameter. With three choices, index 1 gives next 2 and a normalised 2 / 2 = 1.0;
// index 2 wraps to 0 and 0.0. The tests on n keep an empty list out of the modulo and a list of
// one out of a division by zero.
int BrashivoreAudioProcessorEditor::advanceChoice (const char* parameterId)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.getValueTreeState().getParameter (parameterId));
    if (choice == nullptr)
        return -1;

    const int n = choice->choices.size();
    const int next = n < 1 ? 0 : (choice->getIndex() + 1) % n;
    setValueInGesture (*choice, n < 2 ? 0.0f : (float) next / (float) (n - 1));
    return next;
}

void BrashivoreAudioProcessorEditor::clickOversampling()
{
    const auto now = juce::Time::getMillisecondCounter();
    // The signed difference survives the wrap of the millisecond counter. A click at 4294967200
    // sets the deadline to 404, and the subtraction still gives 500 ms to go. Comparing the two
    // numbers directly would end the lock-out at once.
    if (oversamplingLockUntilMs != 0 && (juce::int32) (oversamplingLockUntilMs - now) > 0)
        return; // a second click within the lock-out

    // A switch restarts the oversampling chain; the 100 ms timer lifts this.
    oversamplingLockUntilMs = juce::jmax ((juce::uint32) 1, now + oversamplingLockoutMs);
    oversamplingButton.setEnabled (false);
    oversamplingButton.repaint();

    // The lock is already set at this point, so even a failed step leaves the button disabled
    // until the timer releases it.
    const int next = advanceChoice (ParamIds::oversampling);
    if (next < 0)
        return;

    // advanceChoice has just made the same cast with success, so this pointer is not null. An
    // empty choice list returns index 0, which the range check turns into an empty text.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.getValueTreeState().getParameter (ParamIds::oversampling));
    oversamplingButton.getProperties().set ("modeIndex", next);
    oversamplingButton.setButtonText (juce::isPositiveAndBelow (next, choice->choices.size()) ? choice->choices[next]
                                                                                             : juce::String());
    oversamplingButton.repaint();
}

void BrashivoreAudioProcessorEditor::clickLimiterMode()
{
    const int next = advanceChoice (ParamIds::safeLimiterMode);
    if (next < 0)
        return;
    limiterModeButton.getProperties().set ("modeIndex", next);
    limiterModeButton.setLabelText (limiterModeText (next));
    limiterModeButton.repaint();
}

void BrashivoreAudioProcessorEditor::clickStereoMode()
{
    if (! stereoModeButton.isEnabled())
        return; // mono layouts have no dual mono
    auto& tree = processor.getValueTreeState();
    // v is the value before the click, so both the new parameter value and the label are its
    // opposite: 0 switches dual mono on and shows DUAL MONO. updateStereoModeButton later sets the
    // label again from the parameter.
    const int v = getParamIntValue (tree, ParamIds::dualMono);
    setParamBoolNotifying (tree, ParamIds::dualMono, v < 1);
    stereoModeButton.setLabelText (v > 0 ? "STEREO" : "DUAL MONO");
    stereoModeButton.repaint();
}

void BrashivoreAudioProcessorEditor::clickMidSide()
{
    if (! msButton.isEnabled())
        return;
    auto& tree = processor.getValueTreeState();
    const int v = getParamIntValue (tree, ParamIds::msPostClip);
    setParamBoolNotifying (tree, ParamIds::msPostClip, v < 1);
    msButton.setLabelText (v < 1 ? "M/S: POST" : "M/S: PRE");
    msButton.repaint();
}

void BrashivoreAudioProcessorEditor::updateShortcutsToggle()
{
    // The state is read back from the flag, and no notification is sent, because one would land in
    // buttonClicked and switch the shortcuts over again.
    shortcutsButton.setToggleState (shortcutsEnabled (processor), juce::dontSendNotification);
    shortcutsButton.repaint();
}
