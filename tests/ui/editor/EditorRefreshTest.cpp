// How outside changes reach the editor: flags raised on any thread, one update
// per poller tick, the 100 ms timer's polls, the bypass dimming and the mono layout.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "state/PresetTestSupport.h"
#include "ui/dialogs/DialogFactory.h"

#include <thread>

using namespace editor_test;

namespace
{
// Values come in the parameters' own units. When this returns, the listener calls made by the
// setters have run on the other thread, while the calling test has not yet pumped a message.
void setFromAnotherThread (EditorRig& rig, const std::vector<std::pair<const char*, float>>& values)
{
    std::thread host ([&] {
        for (const auto& [id, v] : values)
        {
            auto& p = rig.param (id);
            // The setter expects a value from 0 to 1, so plain numbers such as 63 for "Drive" go
            // through the parameter's own range first.
            p.setValueNotifyingHost (p.convertTo0to1 (v));
        }
    });
    // Joining holds the calling thread until the last change is in. It also keeps rig and values
    // alive, as the lambda takes them by reference.
    host.join();
}

TEST (EditorRefresh, ChangesFromAnotherThreadMergeIntoOneUpdate)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EditorTestProbe probe (e);
    probe.poller().stopTimer(); // the test ticks it by hand
    // Drops what building the editor may have requested, so a pending update further down can only
    // come from the changes made here.
    probe.poller().clearPending();

    setFromAnotherThread (rig, { { "SafeLimiterMode", 2.0f }, { "MSPostClip", 1.0f }, { "DualMono", 1.0f },
                                 { "ClipMode", 9.0f }, { "Oversampling", 2.0f }, { "Drive", 63.0f }, { "Bypass", 1.0f } });

    // Nothing of the editor was touched on the host's thread.
    EXPECT_TRUE (probe.poller().isPending());
    EXPECT_EQ (e.limiterModeButton.getButtonText(), "SAFE");
    EXPECT_EQ (e.clipModeLabel.getText(), "HARD");
    EXPECT_FALSE (e.bypassOverlay.isVisible());
    // The bypass state is already on while the overlay is still hidden: the state is written on
    // the changing thread, the component waits for the tick.
    EXPECT_TRUE (probe.bypassOn());

    probe.poller().timerCallback(); // one tick applies them all
    EXPECT_EQ (e.limiterModeButton.getButtonText(), "AGGRO");
    EXPECT_EQ ((int) e.limiterModeButton.getProperties()["modeIndex"], 2);
    EXPECT_EQ (e.msButton.getButtonText(), "M/S: POST");
    EXPECT_EQ (e.stereoModeButton.getButtonText(), "DUAL MONO");
    EXPECT_EQ (e.clipModeLabel.getText(), "CRUSH");
    EXPECT_EQ (e.oversamplingButton.getButtonText(), "ULTRA");
    EXPECT_TRUE (e.bypassOverlay.isVisible());
    EXPECT_EQ (e.bypassOverlay.mode, (int) EphemeralOverlay::holdMode);

    // The value change re-arms the poller once more.
    EXPECT_TRUE (probe.poller().isPending());
    // This tick uses up the repeat request and must not raise another, or the poller would never
    // come to rest.
    probe.poller().timerCallback();
    EXPECT_FALSE (probe.poller().isPending());
    for (bool f : probe.flags())
        EXPECT_FALSE (f);
}

TEST (EditorRefresh, WhileAPresetLoadsOnlyOversamplingGetsThrough)
{
    PresetTestSupport::ScopedConfigHome home; // before the processor: its presets live here
    EditorRig rig;
    auto& e = *rig.editor;
    EditorTestProbe probe (e);
    probe.poller().stopTimer();
    probe.poller().clearPending();

    // A preset that moves every kind of tracked parameter.
    using PresetTestSupport::param;
    // The preset key used below is this path under the presets root without its extension,
    // "User/Everything".
    const auto file = home.presetsRoot().getChildFile ("User/Everything.tob");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (PresetTestSupport::presetText (
        param ("Oversampling", "2") + param ("SafeLimiterMode", "2") + param ("DualMono", "1")
        + param ("MSPostClip", "1") + param ("ClipMode", "3") + param ("Drive", "80"))));
    // The file was written after the editor was built, so the list is rebuilt before the preset is
    // loaded by name.
    e.rebuildPresetList();
    e.loadPresetByName ("User/Everything");
    // These two checks prove that the load took place. Without them, the flags that stay false
    // below could simply mean that nothing was loaded.
    ASSERT_EQ (rig.proc().getSlotPresetKey (0), "User/Everything");
    ASSERT_FLOAT_EQ (rig.value ("Drive"), 80.0f);

    // Only "Oversampling" was noted on the way; the load marks the bar itself.
    EXPECT_EQ (probe.flags(), (std::vector<bool> { false, false, false, false, true, false, true }));
    EXPECT_FALSE (probe.bypassOn());
    // Clears the two entries that were true, 4 and 6, so the next comparison shows just what the
    // direct calls raise.
    probe.presetNameDirty() = false;
    probe.oversamplingChanged() = false;

    // Slot switches keep values from counting as edits, but switches still show.
    e.slotSwitchDepth = 1;
    // At depth 1 "DualMono" still raises its own flag, entry 2, while "Drive" raises nothing:
    // entry 5, the value change, stays false.
    e.parameterChanged ("DualMono", 1.0f);
    e.parameterChanged ("Drive", 1.0f);
    EXPECT_EQ (probe.flags(), (std::vector<bool> { false, false, true, false, false, false, false }));
    e.slotSwitchDepth = 0;

    // The same call as before, now at depth 0, does count as a value change. The depth is the sole
    // difference.
    e.parameterChanged ("Drive", 1.0f);
    EXPECT_TRUE (probe.valuesChanged().load());

    // An ID the editor does not track is a value change like any other; nothing else.
    probe.valuesChanged() = false;
    // Still set from the call made at depth 1. Left alone, it would show up as entry 2 beside the
    // expected entry 5.
    probe.dualMonoChanged() = false;
    e.parameterChanged ("Unknown", 1.0f);
    EXPECT_EQ (probe.flags(), (std::vector<bool> { false, false, false, false, false, true, false }));
}

TEST (EditorRefresh, AClipModeChangeFromTheHostShowsWithoutAFlagOfItsOwn)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EditorTestProbe probe (e);
    probe.poller().stopTimer();
    probe.poller().clearPending();

    setFromAnotherThread (rig, { { "ClipMode", 5.0f } });
    EXPECT_TRUE (probe.poller().isPending());
    // One tick is enough for the label to follow: index 5 reads "FET", just as index 9 read
    // "CRUSH" in the first test.
    probe.poller().timerCallback();
    EXPECT_EQ (e.clipModeLabel.getText(), "FET");
}

TEST (EditorRefresh, BypassFromTheHostFadesTheDimmingInOnceAndHoldsIt)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EditorTestProbe probe (e);

    rig.harness.setParam ("Bypass", 1.0f);
    // The poller keeps running in this test, so the change arrives by a real tick; 500 ms is the
    // upper limit for it.
    ASSERT_TRUE (pumpUntil ([&] { return e.bypassOverlay.isVisible(); }, 500));
    EXPECT_EQ (e.bypassOverlay.mode, (int) EphemeralOverlay::holdMode);
    EXPECT_LT (e.bypassOverlay.getAlpha(), 0.8f); // still rising
    ASSERT_TRUE (pumpUntil ([&] { return ! e.bypassOverlay.isAnimating(); }, 1500));
    EXPECT_FLOAT_EQ (e.bypassOverlay.getAlpha(), 0.8f);

    // A second "on" while held does not restart the fade.
    e.parameterChanged ("Bypass", 1.0f);
    // Applies the repeated change at once instead of waiting for a tick, so a restarted fade would
    // show in the next two checks.
    probe.runAsyncUpdate();
    EXPECT_FALSE (e.bypassOverlay.isAnimating());
    EXPECT_FLOAT_EQ (e.bypassOverlay.getAlpha(), 0.8f);

    rig.harness.setParam ("Bypass", 0.0f);
    // The overlay stays visible while it fades out and is hidden at the end, which is why the
    // alpha must be 0 by then.
    ASSERT_TRUE (pumpUntil ([&] { return ! e.bypassOverlay.isVisible(); }, 1500));
    EXPECT_FLOAT_EQ (e.bypassOverlay.getAlpha(), 0.0f);
}

TEST (EditorRefresh, BypassWhileADialogIsOpenWaitsForTheLastDialogToClose)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EditorTestProbe probe (e);
    // The dialog has to be open before "Bypass" changes; the opposite order is the subject of the
    // next test.
    OpenDialogLayer dialog (e);
    ASSERT_TRUE (probe.isDialogOpen());

    rig.harness.setParam ("Bypass", 1.0f);
    // A fixed wait, since there is no event to wait for when nothing should appear. The button's
    // toggle state below proves that the change did reach the editor in this time.
    pump (100);
    EXPECT_FALSE (e.bypassOverlay.isVisible());
    // JUCE paints children in list order, so the last index is the front: nothing was put above
    // the dialog.
    EXPECT_EQ (e.getIndexOfChildComponent (dialog.host), e.getNumChildComponents() - 1);
    EXPECT_TRUE (e.bypassButton.getToggleState());

    // Closing the last dialog brings the dimming back by itself.
    dialog.close();
    EXPECT_FALSE (probe.isDialogOpen());
    ASSERT_TRUE (pumpUntil ([&] { return e.bypassOverlay.isVisible() && ! e.bypassOverlay.isAnimating(); }, 1500));
    EXPECT_FLOAT_EQ (e.bypassOverlay.getAlpha(), 0.8f);
}

TEST (EditorRefresh, DialogsTakeTheBypassDimmingAwayUntilTheLastOneCloses)
{
    EditorRig rig;
    auto& e = *rig.editor;
    rig.harness.setParam ("Bypass", 1.0f);
    // Waits for the full dimming first, so the dialogs take away a settled overlay and not one
    // that is still fading in.
    ASSERT_TRUE (pumpUntil ([&] { return e.bypassOverlay.isVisible() && ! e.bypassOverlay.isAnimating(); }, 1500));

    // Offers Escape to the host and then to each parent until one accepts it, so the test needs no
    // keyboard focus.
    const auto escape = [] (juce::Component* host) {
        for (auto* c = host; c != nullptr; c = c->getParentComponent())
            if (c->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)))
                return;
    };
    // Both conditions count: an overlay that is still visible but has alpha 0 does not darken
    // anything.
    const auto dimmed = [&] { return e.bypassOverlay.isVisible() && e.bypassOverlay.getAlpha() > 0.0f; };

    int results = 0;
    TobDialog::Factory::showConfirm (&e, "First", "Below.", "OK", "CANCEL", [&] (int) { ++results; });
    auto* lower = e.getTopModalLayer();
    ASSERT_NE (lower, nullptr);
    EXPECT_FALSE (dimmed()); // the dialog's own scrim darkens the editor
    TobDialog::Factory::showConfirm (&e, "Second", "Above.", "OK", "CANCEL", [&] (int) { ++results; });
    auto* upper = e.getTopModalLayer();
    // Two different layers are needed here, or the Escape meant for the upper dialog would go to
    // the lower one.
    ASSERT_NE (upper, lower);
    EXPECT_EQ (e.getModalCount(), 2);

    escape (upper);
    ASSERT_TRUE (pumpUntil ([&] { return e.getModalCount() == 1; }, 1500));
    // Gives a dimming that came back too early time to show before the check that it has not.
    pump (100);
    EXPECT_FALSE (dimmed()) << "a dialog is still open";
    EXPECT_EQ (e.getIndexOfChildComponent (lower), e.getNumChildComponents() - 1);

    escape (lower);
    ASSERT_TRUE (pumpUntil ([&] { return e.getModalCount() == 0; }, 1500));
    // Escape answers a dialog too: each of the two callbacks ran once, 1 + 1 = 2.
    EXPECT_EQ (results, 2);
    // It fades back in from where it was and holds at 0.8.
    EXPECT_TRUE (e.bypassOverlay.isVisible());
    EXPECT_EQ (e.bypassOverlay.mode, (int) EphemeralOverlay::holdMode);
    EXPECT_LT (e.bypassOverlay.getAlpha(), 0.8f);
    ASSERT_TRUE (pumpUntil ([&] { return ! e.bypassOverlay.isAnimating(); }, 1500));
    EXPECT_FLOAT_EQ (e.bypassOverlay.getAlpha(), 0.8f);
}

//==============================================================================
void setLayout (BrashivoreAudioProcessor& p, const juce::AudioChannelSet& set)
{
    // Input and output get the same channel set, so mono here means one channel in and one out.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // A refused layout is recorded as a failure, but ASSERT leaves just this helper; the calling
    // test runs on.
    ASSERT_TRUE (p.setBusesLayout (layout));
}

TEST (EditorRefresh, AMonoLayoutShowsAtTheNextTimerTickAndFadesTheMonoBackgroundIn)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EditorTestProbe probe (e);
    auto& mono = probe.monoLayer();
    EXPECT_EQ (probe.refreshTimer().getTimerInterval(), 100);
    probe.runTimer(); // first look at the bus layout

    setLayout (rig.proc(), juce::AudioChannelSet::mono());
    // The layout change is noticed by polling, so the timer callback is run by hand instead of
    // waiting up to 100 ms.
    probe.runTimer();
    EXPECT_EQ (e.stereoModeButton.getButtonText(), "MONO");
    EXPECT_FALSE (e.stereoModeButton.isEnabled());
    EXPECT_FALSE (e.midKnob.isVisible());
    EXPECT_FALSE (e.sideKnob.isVisible());
    EXPECT_FALSE (e.midLabel.isVisible());
    EXPECT_FALSE (e.sideLabel.isVisible());
    EXPECT_FALSE (e.msButton.isEnabled());
    // JUCE keeps a component's alpha in 8 bits: 0.35 * 255 = 89.25 becomes 89, which reads back as
    // about 0.349, hence the tolerance. 0.8 * 255 is exactly 204, so the overlay checks can
    // compare directly.
    EXPECT_NEAR (e.msButton.getAlpha(), 0.35f, 0.005f);
    EXPECT_EQ (e.msButton.getButtonText(), "M/S: PRE");
    EXPECT_TRUE (mono.isFading());
    EXPECT_FLOAT_EQ (mono.targetOpacity, 1.0f);
    EXPECT_EQ (mono.durationMs, 250);
    ASSERT_TRUE (pumpUntil ([&] { return ! mono.isFading(); }, 1500));
    EXPECT_FLOAT_EQ (mono.opacity, 1.0f);

    // Back to stereo, with "DualMono" and "MSPostClip" on.
    rig.harness.setParam ("DualMono", 1.0f);
    rig.harness.setParam ("MSPostClip", 1.0f);
    setLayout (rig.proc(), juce::AudioChannelSet::stereo());
    probe.runTimer();
    EXPECT_EQ (e.stereoModeButton.getButtonText(), "DUAL MONO");
    EXPECT_TRUE (e.stereoModeButton.isEnabled());
    EXPECT_TRUE (e.midKnob.isVisible());
    EXPECT_EQ (e.msButton.getButtonText(), "M/S: POST");
    EXPECT_FLOAT_EQ (e.msButton.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (mono.targetOpacity, 0.0f);
    // The fade has to be over before the last check, which could not tell a new fade from this one
    // otherwise.
    ASSERT_TRUE (pumpUntil ([&] { return ! mono.isFading(); }, 1500));
    EXPECT_FLOAT_EQ (mono.opacity, 0.0f);

    // A request for the opacity the layer already has starts nothing.
    e.updateStereoModeButton();
    EXPECT_FALSE (mono.isFading());
}

TEST (EditorRefresh, TheOversamplingButtonIsLockedOutUntilItsDeadline)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EditorTestProbe probe (e);

    // The lock is an absolute time on the millisecond counter, here 300 ms ahead, not a remaining
    // duration.
    probe.oversamplingLockUntilMs() = juce::Time::getMillisecondCounter() + 300;
    probe.oversamplingChanged() = true;
    probe.runAsyncUpdate();
    EXPECT_FALSE (e.oversamplingButton.isEnabled());

    // A timer tick before the deadline must leave the button disabled.
    probe.runTimer();
    EXPECT_FALSE (e.oversamplingButton.isEnabled());
    // From here the editor's own timer does the work: the first tick after the deadline enables
    // the button, well within 2000 ms.
    ASSERT_TRUE (pumpUntil ([&] { return e.oversamplingButton.isEnabled(); }, 2000));
    // 0 stands for no lock, so the deadline is cleared together with the unlocking.
    EXPECT_EQ (probe.oversamplingLockUntilMs(), 0u);
}

TEST (EditorRefresh, TheTimerFollowsSlotStateAndDelta)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EditorTestProbe probe (e);
    // Brings the editor level with the processor's state counter, so a difference seen later comes
    // from the preset load below.
    probe.runTimer();
    ASSERT_EQ (probe.lastStateChangeCount(), rig.proc().getStateChangeCounter());

    // Set straight in the processor's flags, with no call to the editor, so its button can follow
    // only by polling.
    rig.proc().getInterfaceFlags().deltaListen = true;
    // Loaded through the processor, not the editor; the changed state counter is what the timer
    // compares with its last count.
    ASSERT_TRUE (rig.proc().loadPresetIntoActiveSlot ("Factory/Default"));
    // Cleared after the load, so the true value at the end must come from the timer run in
    // between.
    probe.presetNameDirty() = false;

    probe.runTimer();
    EXPECT_TRUE (e.deltaButton.getToggleState());
    EXPECT_EQ (probe.lastStateChangeCount(), rig.proc().getStateChangeCounter());
    // This is the editor's own copy of the key for slot 0, refreshed by the timer run.
    EXPECT_EQ (e.getSlotPresetKeyCopy (0), "Factory/Default");
    EXPECT_TRUE (probe.presetNameDirty().load());
}
} // namespace
