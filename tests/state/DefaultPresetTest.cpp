// A fresh instance starts with the default preset in both slots, once.
#include <gtest/gtest.h>

#include "PresetTestSupport.h"

#include <thread>

using namespace PresetTestSupport;

namespace
{
// Each test gets its own preset root, filled by the processor's constructor.
class DefaultPreset : public ::testing::Test
{
protected:
    DefaultPreset() : processor (std::make_unique<BrashivoreAudioProcessor>()) {}

    juce::File preset (const juce::String& relative) const { return config.presetsRoot().getChildFile (relative); }

    void expectBothSlotsHold (const juce::String& key) const
    {
        auto& p = *processor;
        EXPECT_EQ (p.getSlotPresetKey (0), key);
        EXPECT_EQ (p.getSlotPresetKey (1), key);
        EXPECT_TRUE (p.isStateA());
        EXPECT_FALSE (p.isSlotDirty (0));
        EXPECT_FALSE (p.isSlotDirty (1));
        EXPECT_EQ (p.getSlotDirtyMask (0), 0u);
        EXPECT_EQ (p.getSlotDirtyMask (1), 0u);
        EXPECT_EQ (ProcessorTestProbe (p).slots().getListenerWindowDeadline(), 0u);

        auto& slots = ProcessorTestProbe (p).slots();
        EXPECT_FALSE (slots.getSnapshot (0).isEmpty());
        EXPECT_EQ (slots.getSnapshot (0), slots.getSnapshot (1));
    }

    ScopedConfigHome config; // before the processor: its presets go here
    std::unique_ptr<BrashivoreAudioProcessor> processor;
};
} // namespace

TEST_F (DefaultPreset, LandsInBothSlotsOnceFromTheEditorRequestOrTheTimer)
{
    setLiveValue (*processor, "Bypass", 1.0f); // the preset never touches it, so it does not cancel it

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    expectBothSlotsHold ("Factory/Default");
    EXPECT_FLOAT_EQ (liveValue (*processor, "Drive"), 0.0f);
    EXPECT_FLOAT_EQ (liveValue (*processor, "Bypass"), 1.0f); // presets never change bypass
    editor.reset();

    // The timer armed later finds the work done.
    setLiveValue (*processor, "Drive", 40.0f);
    processor->prepareToPlay (48000.0, 256);
    ProcessorTestProbe (*processor).defaultPresetTimer().timerCallback();
    EXPECT_FLOAT_EQ (liveValue (*processor, "Drive"), 40.0f);
    processor->releaseResources();
}

// The timer that prepareToPlay arms waits for the first block, which brings
// whatever the host chose before it, then applies the preset.
TEST_F (DefaultPreset, TimerArmedByPrepareAppliesItOnceAudioRan)
{
    auto timer = [this]() -> juce::Timer& { return ProcessorTestProbe (*processor).defaultPresetTimer(); };
    processor->prepareToPlay (44100.0, 512);
    EXPECT_TRUE (timer().isTimerRunning());
    timer().timerCallback();
    EXPECT_TRUE (timer().isTimerRunning()) << "no audio yet: still waiting";
    EXPECT_TRUE (processor->getSlotPresetKey (0).isEmpty());

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    juce::MidiBuffer midi;
    processor->processBlock (block, midi);
    timer().timerCallback();
    EXPECT_FALSE (timer().isTimerRunning());
    expectBothSlotsHold ("Factory/Default");
    processor->releaseResources();
}

// A host that prepares and never plays still gets it, after a short grace.
TEST_F (DefaultPreset, TimerAppliesItWithoutAudioAfterAGrace)
{
    processor->prepareToPlay (44100.0, 512);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    EXPECT_FALSE (ProcessorTestProbe (*processor).defaultPresetTimer().isTimerRunning());
    expectBothSlotsHold ("Factory/Default");
    processor->releaseResources();
}

TEST_F (DefaultPreset, HostRestoreBeforehandCancelsItForGood)
{
    juce::MemoryBlock state;
    {
        BrashivoreAudioProcessor other;
        setLiveValue (other, "Drive", 55.0f);
        other.getStateInformation (state);
    }

    processor->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (ProcessorTestProbe (*processor).hostStateRestored());

    ProcessorTestProbe (*processor).applyDefaultPresetIfNeeded();
    EXPECT_NEAR (liveValue (*processor, "Drive"), 55.0f, 1.0e-3f);
    EXPECT_TRUE (ProcessorTestProbe (*processor).defaultPresetChecked());
}

TEST (DefaultPresetFallback, FirstFactoryPresetThenAnyPresetAndNeverAFileThatFails)
{
    const struct
    {
        const char* name;
        std::function<void (const juce::File& root)> arrange;
        const char* expectedKey; // nullptr: nothing applied, keys stay empty
        float expectedDrive;
    } cases[] = {
        { "Default.tob missing", [] (const juce::File& root) { root.getChildFile ("Factory/Default.tob").deleteFile(); },
          "Factory/808 & Bass Smasher", 49.96f },
        { "Default.tob unreadable: skipped rather than labelled as loaded",
          [] (const juce::File& root) { root.getChildFile ("Factory/Default.tob").replaceWithText ("<BRASHIVOREParams><PARAM"); },
          "Factory/808 & Bass Smasher", 49.96f },
        { "No factory presets, one user preset",
          [] (const juce::File& root) {
              root.getChildFile ("Factory").deleteRecursively();
              root.getChildFile ("User/A.tob").replaceWithText (presetText (param ("Drive", "12")));
          },
          "User/A", 12.0f },
        { "The only preset does not load",
          [] (const juce::File& root) {
              root.getChildFile ("Factory").deleteRecursively();
              root.getChildFile ("User/A.tob").replaceWithText (presetText (param ("Drive", "12dB")));
          },
          nullptr, 0.0f },
        { "No presets at all", [] (const juce::File& root) { root.getChildFile ("Factory").deleteRecursively(); }, nullptr, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedConfigHome home;
        BrashivoreAudioProcessor processor;
        setLiveValue (processor, "Bypass", 1.0f); // a change the preset keeps (and does not count as a choice)
        c.arrange (home.presetsRoot());

        ProcessorTestProbe (processor).applyDefaultPresetIfNeeded();
        EXPECT_TRUE (ProcessorTestProbe (processor).defaultPresetChecked());
        EXPECT_NEAR (liveValue (processor, "Drive"), c.expectedDrive, 1.0e-3f);
        EXPECT_EQ (ProcessorTestProbe (processor).slots().getListenerWindowDeadline(), 0u);
        // Applied: both clean. Not applied: the Bypass change still shows as a change.
        EXPECT_EQ (processor.isSlotDirty (0), c.expectedKey == nullptr);
        EXPECT_FALSE (processor.isSlotDirty (1));

        const juce::String expected (c.expectedKey != nullptr ? c.expectedKey : "");
        EXPECT_EQ (processor.getSlotPresetKey (0), expected);
        EXPECT_EQ (processor.getSlotPresetKey (1), expected);

        // Considered once: a preset folder filled later does not trigger it.
        PresetManager refill (processor.getValueTreeState(), "BRASHIVORE", home.presetsRoot());
        setLiveValue (processor, "Drive", 77.0f);
        ProcessorTestProbe (processor).applyDefaultPresetIfNeeded();
        EXPECT_FLOAT_EQ (liveValue (processor, "Drive"), 77.0f);
    }
}

// A value the host moves before the default preset was dealt with is its
// choice, like a restored state: the preset is skipped for good and the slots
// stay as construction left them, the change tracked like any other. Repeated
// values, "Bypass" alone and the processor's own changes do not count.
TEST (DefaultPresetHostChoices, AMovedValueCancelsItRepeatsBypassAndOwnChangesDoNot)
{
    const auto slotBlobWithDrive55 = []
    {
        BrashivoreAudioProcessor other;
        setLiveValue (other, "Drive", 55.0f);
        juce::MemoryBlock blob;
        other.getSlotStateBlob (0, blob);
        return blob;
    }();

    const struct
    {
        const char* name;
        std::function<void (BrashivoreAudioProcessor&)> touch;
        uint32_t cancelsWithMask; // 0: the preset still lands
    } cases[] = {
        { "the host sets Drive", [] (auto& p) { setLiveValue (p, "Drive", 40.0f); }, 1u << ParamIds::idxDrive },
        { "the host sets the mode from its audio thread",
          [] (auto& p) { std::thread ([&p] { setLiveValue (p, "ClipMode", 2.0f); }).join(); }, 1u << ParamIds::idxClipMode },
        { "the host sends every value it already has",
          [] (auto& p)
          {
              for (auto* parameter : p.getParameters())
                  parameter->setValueNotifyingHost (parameter->getValue());
          },
          0 },
        { "the host only bypasses", [] (auto& p) { setLiveValue (p, "Bypass", 1.0f); }, 0 },
        { "a slot restore of the processor's own", [&] (auto& p) { p.restoreSlotFromBlob (0, slotBlobWithDrive55); }, 0 },
        { "the poller's oversampling re-sync",
          [] (auto& p)
          {
              ProcessorTestProbe probe (p);
              probe.effectiveOversampling().store (2);
              probe.oversamplingSyncRequested().store (true);
              probe.requestPoll();
              juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
              ASSERT_FLOAT_EQ (liveValue (p, "Oversampling"), 2.0f);
          },
          0 },
    };

    for (const auto& c : cases)
    {
        for (const bool afterPreparation : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (afterPreparation ? ", after prepareToPlay" : ", before prepareToPlay"));
            ScopedConfigHome home;
            BrashivoreAudioProcessor p;

            if (! afterPreparation)
                c.touch (p);
            p.prepareToPlay (48000.0, 256);
            if (afterPreparation)
                c.touch (p);
            const auto drive = liveValue (p, "Drive");
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the timer's chance

            EXPECT_TRUE (ProcessorTestProbe (p).defaultPresetChecked());
            if (c.cancelsWithMask != 0)
            {
                EXPECT_EQ (p.getSlotPresetKey (0), "");
                EXPECT_EQ (p.getSlotPresetKey (1), "");
                EXPECT_FLOAT_EQ (liveValue (p, "Drive"), drive);
                EXPECT_EQ (p.getSlotDirtyMask (0), c.cancelsWithMask);
                EXPECT_FALSE (p.isSlotDirty (1));
            }
            else
            {
                EXPECT_EQ (p.getSlotPresetKey (0), "Factory/Default");
                EXPECT_EQ (p.getSlotPresetKey (1), "Factory/Default");
                EXPECT_FLOAT_EQ (liveValue (p, "Drive"), 0.0f);
            }
            p.releaseResources();
        }
    }
}
