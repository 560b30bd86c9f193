// How changes from outside reach the editor without touching it from foreign
// threads: the parameter listener only raises atomic flags, the 16 ms poller
// applies them in one update on the message thread, and the 100 ms timer polls
// what has no listener. Also the bypass dimming, the stereo/mono dependent
// controls, the slot value cache, call-out tracking and the teardown order.
#include "ui/editor/BrashivoreAudioProcessorEditor.h"

#include "ui/editor/KnobValueText.h"
#include "ui/presets/PresetBrowserController.h"
#include "ui/presets/PresetUi.h"
#include "ui/presets/SlotMenuController.h"

namespace
{
constexpr float bypassDimAlpha = 0.8f;
constexpr int overlayFadeMs = 250;
constexpr int monoFadeMs = 250;

// deadline still ahead of now on the wrapping millisecond counter.
bool isAhead (juce::uint32 deadline, juce::uint32 now) noexcept
{
    return deadline != 0 && (juce::int32) (deadline - now) > 0;
}
} // namespace

//==============================================================================
void BrashivoreAudioProcessorEditor::raise (std::atomic<bool>& flag) noexcept
{
    flag.store (true);
    asyncPoller.requestRun();
}

void BrashivoreAudioProcessorEditor::raisePresetNameDirty() noexcept
{
    raise (presetNameDirty);
}

void BrashivoreAudioProcessorEditor::parameterChanged (const juce::String& id, float value)
{
    // Any thread, the audio thread included: string compares against the IDs
    // kept since construction and atomic stores only.
    using namespace ParamIds;
    const auto& ids = trackedParamIds;

    if (destroying.load())
        return;

    if (id == ids[idxOversampling])
        raise (oversamplingChanged);

    // While a preset loads only "Oversampling" gets through; the load refreshes the rest itself.
    if (isLoadingPreset())
        return;

    if (id == ids[idxBypass])
    {
        bypassOn.store (value > 0.5f);
        raise (bypassChanged);
        return;
    }

    if (id == ids[idxSafeLimiterMode])
        raise (limiterModeChanged);
    else if (id == ids[idxClipMode])
        asyncPoller.requestRun();
    else if (id == ids[idxDualMono])
        raise (dualMonoChanged);
    else if (id == ids[idxMsPostClip])
        raise (msPostClipChanged);

    if (slotSwitchDepth.load() > 0)
        return;
    raise (valuesChanged);
}

//==============================================================================
bool BrashivoreAudioProcessorEditor::updateOversamplingLockout()
{
    const bool locked = isAhead (oversamplingLockUntilMs, juce::Time::getMillisecondCounter());
    if (! locked)
        oversamplingLockUntilMs = 0;
    if (oversamplingButton.isEnabled() == ! locked)
        return false;
    oversamplingButton.setEnabled (! locked);
    return true;
}

void BrashivoreAudioProcessorEditor::handleAsyncUpdate()
{
    if (destroying.load())
        return;

    if (oversamplingChanged.exchange (false))
    {
        updateOversamplingLockout();
        oversamplingButton.repaint();
    }

    if (bypassChanged.exchange (false))
    {
        restackOverlays();
        if (bypassOn.load() && getModalCount() <= 0)
            showBypassHold();
        else
            fadeOutBypassOverlay();
    }

    if (limiterModeChanged.exchange (false))
        showLimiterMode (truncatedValue (ParamIds::idxSafeLimiterMode));

    if (dualMonoChanged.exchange (false))
        updateStereoModeButton();

    if (msPostClipChanged.exchange (false))
        showMsMode();

    // No flags of their own: cheap enough to follow on every update.
    showOversamplingChoice();
    showClipModeName (truncatedValue (ParamIds::idxClipMode));

    if (valuesChanged.exchange (false))
        raise (presetNameDirty); // runs the update once more

    if (presetNameDirty.exchange (false))
        updatePresetNameDisplay();
}

//==============================================================================
void BrashivoreAudioProcessorEditor::showBypassHold()
{
    // A hold at 0.8 that runs or has been reached is left alone.
    if (bypassOverlay.isVisible() && bypassOverlay.mode == EphemeralOverlay::holdMode
        && bypassOverlay.peakAlpha == bypassDimAlpha)
        return;
    bypassOverlay.startFadeInAndHold (overlayFadeMs, bypassDimAlpha);
}

void BrashivoreAudioProcessorEditor::fadeOutBypassOverlay()
{
    if (! bypassOverlay.isVisible() && bypassOverlay.getAlpha() <= 0.001f)
    {
        bypassOverlay.stopAnimation();
        bypassOverlay.setAlpha (0.0f);
        bypassOverlay.setVisible (false);
        return;
    }
    bypassOverlay.startFadeOut (overlayFadeMs);
}

void BrashivoreAudioProcessorEditor::refreshBypassOverlay()
{
    bypassOverlay.colour = juce::Colours::black;
    bypassOverlay.setInterceptsMouseClicks (false, false);
    bypassButton.setToggleState (bypassOn.load(), juce::dontSendNotification);

    if (getModalCount() <= 0 && bypassOn.load())
        showBypassHold();
    else
        fadeOutBypassOverlay();

    restackOverlays();
}

//==============================================================================
void BrashivoreAudioProcessorEditor::timerCallback()
{
    if (destroying.load())
        return;

    grabFocusOnceShowing();

    const int inputs = processor.getTotalNumInputChannels();
    const int outputs = processor.getTotalNumOutputChannels();
    if (inputs != lastBusInputs || outputs != lastBusOutputs)
    {
        lastBusInputs = inputs;
        lastBusOutputs = outputs;
        updateStereoModeButton();
    }

    if (updateOversamplingLockout())
        oversamplingButton.repaint();

    deltaButton.setToggleState (processor.getInterfaceFlags().deltaListen.load(), juce::dontSendNotification);

    if (isLoadingPreset())
        return;

    const auto counter = processor.getStateChangeCounter();
    if (counter == lastStateChangeCount)
        return;

    lastStateChangeCount = counter;
    if (presetUi != nullptr)
        presetUi->copyPresetKeysFromProcessor();
    rebuildPresetList();
    raise (presetNameDirty);
    if (isPresetCalloutOpen())
        dismissPresetCallout();
    restackOverlays();
}

//==============================================================================
void BrashivoreAudioProcessorEditor::updateStereoModeButton()
{
    if (isStereoLayout())
    {
        stereoModeButton.setEnabled (true);
        stereoModeButton.setLabelText (rawValue (ParamIds::idxDualMono) > 0.5f ? "DUAL MONO" : "STEREO");
    }
    else
    {
        stereoModeButton.setEnabled (false);
        stereoModeButton.setLabelText ("MONO");
        stereoModeButton.restartFade();
    }
    stereoModeButton.repaint();

    updateMidSideControls();

    monoBackgroundLayer.toBack();
    monoBackgroundLayer.setVisible (true);
    monoBackgroundLayer.fadeTo (isStereoLayout() ? 0.0f : 1.0f, monoFadeMs);
}

void BrashivoreAudioProcessorEditor::updateMidSideControls()
{
    const bool stereo = isStereoLayout();

    for (auto* c : { (juce::Component*) &midKnob, (juce::Component*) &sideKnob, (juce::Component*) &msButton })
        c->setEnabled (stereo);
    for (auto* c : { (juce::Component*) &midKnob, (juce::Component*) &sideKnob, (juce::Component*) &midLabel,
                     (juce::Component*) &sideLabel })
        c->setVisible (stereo);

    midKnob.setAlpha (1.0f);
    sideKnob.setAlpha (1.0f);
    msButton.setAlpha (stereo ? 1.0f : 0.35f);

    midLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    sideLabel.setColour (juce::Label::textColourId, juce::Colours::black);

    msButton.setLabelText (stereo && rawValue (ParamIds::idxMsPostClip) > 0.5f ? "M/S: POST" : "M/S: PRE");
    msButton.repaint();
}

//==============================================================================
void BrashivoreAudioProcessorEditor::extractSlotParamValues (int slot)
{
    auto values = processor.extractSlotParamValues (slot);
    const juce::SpinLock::ScopedLockType lock (slotValueCacheLock);
    slotValueCache[slot > 0 ? 1 : 0] = std::move (values);
}

SlotParamValues BrashivoreAudioProcessorEditor::getSlotValueCache (int slot) const
{
    const juce::SpinLock::ScopedLockType lock (slotValueCacheLock);
    const auto it = slotValueCache.find (slot > 0 ? 1 : 0);
    return it != slotValueCache.end() ? it->second : SlotParamValues {};
}

void BrashivoreAudioProcessorEditor::refreshSlotValueCache (int slot)
{
    {
        const juce::SpinLock::ScopedLockType lock (slotValueCacheLock);
        const auto it = slotValueCache.find (slot > 0 ? 1 : 0);
        if (it != slotValueCache.end() && ! it->second.empty())
            return;
    }
    extractSlotParamValues (slot);
    raise (presetNameDirty);
}

//==============================================================================
// The preset browser and the A/B menu listen to their own call-out boxes
// (PresetUi); the editor registers with none, but keeps the hover locks honest
// for any box that reports to it.
void BrashivoreAudioProcessorEditor::componentBeingDeleted (juce::Component&)
{
    if (! destroying.load())
        releaseMenuHoverLocks();
}

void BrashivoreAudioProcessorEditor::componentVisibilityChanged (juce::Component& c)
{
    if (destroying.load() || dynamic_cast<juce::CallOutBox*> (&c) == nullptr)
        return;
    juce::Component::SafePointer<BrashivoreAudioProcessorEditor> safeThis (this);
    juce::Timer::callAfterDelay (1, [safeThis] {
        if (auto* e = safeThis.getComponent(); e != nullptr && ! e->isBeingDestroyed())
            e->releaseMenuHoverLocks();
    });
}

//==============================================================================
void BrashivoreAudioProcessorEditor::cancelOwnAnimations()
{
    // The desktop's animator serves every editor in the process: only this
    // editor's components are taken off it.
    auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();
    advancedPanelFader.cancel();
    juce::Component* browserBox = nullptr;
    juce::Component* menuBox = nullptr;
    if (presetUi != nullptr)
    {
        browserBox = presetUi->getBrowser().getCallOutBox();
        menuBox = presetUi->getSlotMenu().getCallOutBox();
    }
    for (auto* c : { (juce::Component*) &infoPanel, (juce::Component*) &developerPage, browserBox, menuBox })
        if (c != nullptr)
            desktopAnimator.cancelAnimation (c, false);
    for (auto* c : getChildren())
        desktopAnimator.cancelAnimation (c, false);

    infoPanelController.shutdown();
    panelAnimator.cancelAllAnimations (false);
}

BrashivoreAudioProcessorEditor::~BrashivoreAudioProcessorEditor()
{
    // First, so a switch made in another instance never reaches this editor.
    shortcutSubscription.unsubscribe();
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    asyncPoller.stopTimer();
    asyncPoller.clearPending();
    destroying.store (true);

    dismissStateContextMenu();
    stopTimer();

    removeMouseListener (&infoPanelCloser);
    if (infoKeyListener != nullptr)
        removeKeyListener (infoKeyListener.get());
    if (auto* window = windowForKeys.getComponent(); window != nullptr && infoKeyListener != nullptr)
        window->removeKeyListener (infoKeyListener.get());

    cancelOwnAnimations();
    cancelPendingUpdate();

    slotAButton.onPopupClick = nullptr;
    slotBButton.onPopupClick = nullptr;
    infoPanelToggle.onClick = nullptr;
    developerPage.grReleaseSlider.onValueChange = nullptr; // reaches grMeter, which goes first
    clipModeSlider.onValueChange = nullptr;

    for (auto* b : { &prevPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &advancedToggle,
                     &bypassButton, &oversamplingButton, &limiterModeButton, &stereoModeButton, &msButton, &deltaButton,
                     &manualButton, &websiteButton, &shortcutsButton })
        b->removeListener (this);

    sliderAttachments.clear();
    bypassAttachment.reset();

    for (auto* s : { &inputKnob, &outputKnob, &ceilingKnob, &driveKnob, &midKnob, &sideKnob, &hpfKnob, &lpfKnob,
                     &clipModeSlider })
        s->dismissInlineEditor();

    auto& tree = processor.getValueTreeState();
    for (const auto& id : trackedParamIds)
        tree.removeParameterListener (id, this);

    // The browser and the A/B menu close (their boxes let go of their
    // look-and-feel) while the buttons they touch still exist; PresetUi goes
    // only now, after the parameter listener, which reads its loading guard
    // from any thread.
    if (presetUi != nullptr)
    {
        if (auto* box = presetUi->getBrowser().getCallOutBox())
            box->setLookAndFeel (nullptr);
        presetUi->closeAll();
        presetUi.reset();
    }

    // Open dialogs go without delivering any result.
    modalLayerStack.deleteAllWithoutResults();

    setLookAndFeel (nullptr);
    infoKeyListener.reset();
}
