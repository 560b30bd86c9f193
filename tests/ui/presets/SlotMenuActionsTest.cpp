// The A/B slot menu's actions on real processors: a state carried from one
// instance to another through the shared clipboard, reset to the default
// preset, and the clipboard beside a host thread asking for state.
#include "PresetUiTestSupport.h"

#include "support/ProcessorTestProbe.h"
#include "ui/presets/SlotMenuActions.h"
#include "ui/presets/SlotMenuController.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace preset_test;

namespace
{
std::vector<float> baselineOf (BrashivoreAudioProcessor& p, int slot)
{
    std::vector<float> v;
    p.getSlotBaselineValues (slot, v);
    return v;
}

// Counts everything that would tell a listener of the live parameters, or the host, about a change.
struct LiveEars : juce::AudioProcessorParameter::Listener, juce::AudioProcessorListener
{
    // Registers with each parameter as well as the processor, since a change can be reported by
    // either route. One counter is enough because the test expects no call at all.
    explicit LiveEars (BrashivoreAudioProcessor& p) : processor (p)
    {
        for (auto* param : processor.getParameters())
            param->addListener (this);
        processor.addListener (this);
    }
    // The processor must still be alive here, so keep an instance in a scope that ends before it.
    ~LiveEars() override
    {
        for (auto* param : processor.getParameters())
            param->removeListener (this);
        processor.removeListener (this);
    }
    void parameterValueChanged (int, float) override { ++calls; }
    void parameterGestureChanged (int, bool) override { ++calls; }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++calls; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++calls; }

    BrashivoreAudioProcessor& processor;
    int calls = 0;
};

class SlotMenu : public ::testing::Test
{
protected:
    // Two processors in one process stand for two plugin instances. They share the preset folder
    // and the clipboard and nothing else that this fixture sets up.
    SlotMenu() : first (std::make_unique<BrashivoreAudioProcessor>()), second (std::make_unique<BrashivoreAudioProcessor>()) {}

    ScopedConfigHome config; // both instances keep their presets here
    StateClipboard clipboard;
    std::unique_ptr<BrashivoreAudioProcessor> first, second;
};
} // namespace

TEST_F (SlotMenu, ASlotTravelsToAnotherInstance)
{
    writePreset (config, "User/Warm", param ("Drive", "33") + param ("Ceiling", "-2"));
    first->selectSlotB();
    ASSERT_TRUE (first->loadPresetIntoActiveSlot ("User/Warm"));
    // The preset says 33, so 35 makes the slot dirty. The copy has to bring the edited value, and
    // its baseline has to keep the preset's.
    setLiveValue (*first, "Drive", 35.0f); // modified against its preset
    // Back to slot A, so that what is copied below is the inactive slot B and not the live
    // parameters.
    first->selectSlotA();
    ASSERT_TRUE (first->isSlotDirty (1));

    EXPECT_FALSE (SlotMenuActions::canPaste (*second, clipboard)) << "nothing copied yet";
    ASSERT_TRUE (SlotMenuActions::copyState (*first, 1, clipboard));
    EXPECT_TRUE (SlotMenuActions::canPaste (*second, clipboard));

    // Bypass is switched on only in the receiver, so a paste that carried the copied slot's value
    // over would turn it off.
    setLiveValue (*second, "Bypass", 1.0f);
    ASSERT_TRUE (SlotMenuActions::pasteState (*second, 0, clipboard));

    EXPECT_FLOAT_EQ (liveValue (*second, "Drive"), 35.0f);
    EXPECT_FLOAT_EQ (liveValue (*second, "Ceiling"), -2.0f);
    EXPECT_FLOAT_EQ (liveValue (*second, "Bypass"), 1.0f) << "the global bypass is no part of a slot";
    EXPECT_EQ (second->getSlotPresetKey (0), "User/Warm");
    EXPECT_TRUE (second->isSlotDirty (0));
    // Checked before the baselines are compared, since two missing baselines could otherwise look
    // equal.
    EXPECT_TRUE (second->hasSlotBaseline (0));
    EXPECT_EQ (baselineOf (*second, 0), baselineOf (*first, 1));

    // The real dirty mask, recomputed from that baseline: Drive differs, and
    // "Bypass" (which takes part in baselines) was off in the copied slot.
    ProcessorTestProbe (*second).slots().recomputeActiveSlotDirtyMask();
    // One bit per parameter. Drive is 35 against 33 and Bypass on against off, while Ceiling is -2
    // on both sides and leaves its bit clear.
    EXPECT_EQ (second->getSlotDirtyMask (0), (1u << ParamIds::idxDrive) | (1u << ParamIds::idxBypass));
}

TEST_F (SlotMenu, PasteTakesTheDefaultKeyForAnUnknownPreset)
{
    ASSERT_TRUE (SlotMenuActions::copyState (*first, 0, clipboard));
    EXPECT_EQ (clipboard.copy().presetKey, "Factory/Default") << "a slot without key is copied as the default";

    // The contents are taken out by value, so the changed key has no effect until they are stored
    // again.
    auto c = clipboard.copy();
    c.presetKey = "User/Only In The Other Instance";
    clipboard.store (c);
    // An unknown key does not stop the paste. The state is taken and only the key falls back to
    // the default.
    ASSERT_TRUE (SlotMenuActions::pasteState (*second, 1, clipboard));
    EXPECT_EQ (second->getSlotPresetKey (1), "Factory/Default");
}

TEST_F (SlotMenu, AnEmptyOrForeignClipboardPastesNothing)
{
    setLiveValue (*second, "Drive", 12.0f);
    // The counter would also reveal a change that happened to leave Drive at 12.
    const auto counter = second->getStateChangeCounter();

    EXPECT_FALSE (SlotMenuActions::pasteState (*second, 0, clipboard));

    StateClipboard::Contents foreign;
    // Eleven bytes, the text without its terminating zero. The clipboard is not empty now, so it
    // is the content that canPaste has to reject.
    foreign.stateBlob.append ("not a state", 11);
    foreign.presetKey = "User/X";
    clipboard.store (foreign);
    EXPECT_FALSE (SlotMenuActions::canPaste (*second, clipboard));
    EXPECT_FALSE (SlotMenuActions::pasteState (*second, 0, clipboard));

    EXPECT_FLOAT_EQ (liveValue (*second, "Drive"), 12.0f);
    EXPECT_EQ (second->getStateChangeCounter(), counter);
    EXPECT_TRUE (second->getSlotPresetKey (0).isEmpty());
}

TEST_F (SlotMenu, ResetOfTheInactiveSlotTouchesNothingLive)
{
    setLiveValue (*first, "Drive", 40.0f);
    setLiveValue (*first, "Bypass", 1.0f);
    first->selectSlotB();
    setLiveValue (*first, "Drive", 21.0f);
    first->selectSlotA();
    // Taken after slot A is active again, so it holds A's settled values for the comparison after
    // the reset.
    const auto slotA = ProcessorTestProbe (*first).slots().getSnapshot (0);

    {
        // The scope unregisters the listeners before selectSlotB below, which does move live
        // parameters.
        LiveEars ears (*first);
        ASSERT_TRUE (SlotMenuActions::resetToDefault (*first, 1));
        EXPECT_EQ (ears.calls, 0) << "nothing live moved, nothing reached the host";
    }

    EXPECT_FLOAT_EQ (liveValue (*first, "Drive"), 40.0f);
    EXPECT_EQ (first->getSlotPresetKey (1), "Factory/Default");
    EXPECT_FALSE (first->isSlotDirty (1));
    EXPECT_EQ (ProcessorTestProbe (*first).slots().getSnapshot (0), slotA);

    first->selectSlotB();
    // Slot B held 21, so 0 comes from the reset. Bypass stays on, as it belongs to no slot.
    EXPECT_FLOAT_EQ (liveValue (*first, "Drive"), 0.0f);
    EXPECT_FLOAT_EQ (liveValue (*first, "Bypass"), 1.0f);
    ProcessorTestProbe (*first).slots().recomputeActiveSlotDirtyMask();
    // Bypass is still on here, yet the mask is empty. After a reset it does not count as a
    // difference, unlike after the paste in the first test.
    EXPECT_EQ (first->getSlotDirtyMask (1), 0u) << "the baseline is the default preset's";
}

TEST_F (SlotMenu, AResetWhoseDefaultPresetFailsLeavesTheSlot)
{
    writePreset (config, "User/Warm", param ("Drive", "33"));
    first->selectSlotB();
    ASSERT_TRUE (first->loadPresetIntoActiveSlot ("User/Warm"));
    // Leaves slot 1 inactive with a preset in it, so the loop can try the reset on an inactive
    // slot and on the active slot 0.
    first->selectSlotA();

    auto& slots = ProcessorTestProbe (*first).slots();
    const auto snapshot = slots.getSnapshot (1);
    const auto baseline = first->getSlotBaselineBlob (1);
    const auto defaultFile = first->getPresetManager()->factoryDir.getChildFile ("Default.tob");

    // One file is well formed but has a value that is not a number, one is not XML and one is
    // empty. Each must be refused before anything in the slot changes.
    for (const auto* content : { "<BRASHIVOREParams><PARAM id=\"Drive\" value=\"loud\"/></BRASHIVOREParams>",
                                 "not xml at all", "" })
    {
        ASSERT_TRUE (defaultFile.replaceWithText (content));
        // Read anew for each file. Both resets have to fail without moving it, so no half-finished
        // change gets reported.
        const auto counter = first->getStateChangeCounter();
        EXPECT_FALSE (SlotMenuActions::resetToDefault (*first, 1)) << content;
        EXPECT_FALSE (SlotMenuActions::resetToDefault (*first, 0)) << content;
        EXPECT_EQ (slots.getSnapshot (1), snapshot);
        EXPECT_EQ (first->getSlotBaselineBlob (1), baseline);
        EXPECT_EQ (first->getSlotPresetKey (1), "User/Warm");
        EXPECT_EQ (first->getStateChangeCounter(), counter);
    }

    // A missing file has to fail in the same way as an unreadable one.
    ASSERT_TRUE (defaultFile.deleteFile());
    EXPECT_FALSE (SlotMenuActions::resetToDefault (*first, 1));
    EXPECT_EQ (slots.getSnapshot (1), snapshot);
}

TEST_F (SlotMenu, CopiesBesideAHostAskingForStateNeverDeadlock)
{
    std::atomic<bool> stop { false }, finished { false };
    std::atomic<int> states { 0 };

    // Asks both processors for their state without pause, as a host may do from its own thread,
    // while the loop below copies, pastes and resets.
    std::thread hostThread ([&] {
        juce::MemoryBlock block;
        while (! stop.load())
        {
            first->getStateInformation (block);
            second->getStateInformation (block);
            states.fetch_add (2);
        }
    });

    // A deadlock would hang the test program: end it with a message instead.
    std::thread watchdog ([&] {
        // 1200 waits of 50 ms give the actions about a minute.
        for (int i = 0; i < 1200 && ! finished.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        if (! finished.load())
        {
            std::fputs ("Slot menu actions deadlocked beside getStateInformation\n", stderr);
            // A stuck thread cannot be joined, so an ordinary test failure would never be
            // reported. Aborting ends the whole program.
            std::abort();
        }
    });

    for (int i = 0; i < 60; ++i)
    {
        // Runs through 0 to 39, so successive copies carry different values.
        setLiveValue (*first, "Drive", (float) (i % 40));
        EXPECT_TRUE (SlotMenuActions::copyState (*first, i % 2, clipboard));
        // Source and target slots alternate in opposite step: an even i copies slot 0 and pastes
        // into slot 1, an odd i does the reverse. Active and inactive slots thus both get their
        // turn on each side.
        EXPECT_TRUE (SlotMenuActions::pasteState (*second, (i + 1) % 2, clipboard));
        EXPECT_TRUE (SlotMenuActions::copyToOtherSlot (*second, i % 2));
        // True for 0, 10 and so on up to 50. These are all even, so the six resets go to slot 0.
        if (i % 10 == 0)
        {
            EXPECT_TRUE (SlotMenuActions::resetToDefault (*second, i % 2));
        }
    }

    finished = true;
    // The host loop ends only on this flag, so it has to be set before the join.
    stop = true;
    hostThread.join();
    watchdog.join();
    // Shows that the host thread did fetch states; without that the test would prove nothing about
    // the two sides together.
    EXPECT_GT (states.load(), 0);
}

// The controller's actions: a successful one flashes its slot's button; one
// asked for from another thread runs on the message thread.
class SlotMenuOnHost : public PresetUiFixture
{
};

TEST_F (SlotMenuOnHost, ActionsFlashTheirSlotAndRunOnTheMessageThread)
{
    auto& menu = host().ui->getSlotMenu();

    // Slot 0 is the source, but the flash belongs to the slot that changed, so it takes the bounds
    // and corners of button B.
    menu.copyToOtherSlot (0);
    EXPECT_TRUE (host().slotFlash.isVisible());
    EXPECT_EQ (host().slotFlash.getBounds(), host().slotB.getBounds());
    EXPECT_EQ (host().slotFlash.cornerRadii, host().slotB.cornerRadii);
    EXPECT_EQ (host().slotFlash.repeatsLeft, 2);

    // The test itself runs on the message thread. Even after the join the copy is only queued, and
    // the clipboard stays empty until pumpUntil dispatches it.
    std::thread other ([&] { menu.copyState (1); });
    other.join();
    EXPECT_TRUE (clipboard.copy().stateBlob.isEmpty()) << "not on this thread's word alone";
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! clipboard.copy().stateBlob.isEmpty(); }));
    EXPECT_EQ (host().slotFlash.getBounds(), host().slotB.getBounds());

    // Cleared so that the list checked below holds just what the paste reports, namely slot 0
    // once.
    host().refreshedSlots.clear();
    menu.pasteState (0);
    EXPECT_EQ (host().slotFlash.getBounds(), host().slotA.getBounds());
    EXPECT_EQ (host().refreshedSlots, std::vector<int> { 0 });
}
