// A fresh instance starts with the default preset in both slots, once.
#include <gtest/gtest.h>

#include "PresetTestSupport.h"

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
        {
            const juce::SpinLock::ScopedLockType lock (p.presetInfoLock);
            EXPECT_EQ (p.presetKeyA, key);
            EXPECT_EQ (p.presetKeyB, key);
        }
        EXPECT_TRUE (p.isStateA.load());
        EXPECT_FALSE (p.dirtyA.load());
        EXPECT_FALSE (p.dirtyB.load());
        EXPECT_EQ (p.dirtyMaskA.load(), 0u);
        EXPECT_EQ (p.dirtyMaskB.load(), 0u);
        EXPECT_EQ (p.suppressListenerUntilMs.load(), 0u);

        const juce::SpinLock::ScopedLockType lock (p.slotSnapshotLock);
        EXPECT_FALSE (p.slotStateA.isEmpty());
        EXPECT_EQ (p.slotStateA, p.slotStateB);
    }

    ScopedConfigHome config; // before the processor: its presets go here
    std::unique_ptr<BrashivoreAudioProcessor> processor;
};
} // namespace

TEST_F (DefaultPreset, LandsInBothSlotsOnceFromTheEditorRequestOrTheTimer)
{
    setLiveValue (*processor, "Drive", 40.0f);
    setLiveValue (*processor, "Bypass", 1.0f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    expectBothSlotsHold ("Factory/Default");
    EXPECT_FLOAT_EQ (liveValue (*processor, "Drive"), 0.0f);
    EXPECT_FLOAT_EQ (liveValue (*processor, "Bypass"), 1.0f); // presets never change bypass
    editor.reset();

    // The timer armed later finds the work done.
    setLiveValue (*processor, "Drive", 40.0f);
    processor->prepareToPlay (48000.0, 256);
    processor->defaultPresetTimer.timerCallback();
    EXPECT_FLOAT_EQ (liveValue (*processor, "Drive"), 40.0f);
    processor->releaseResources();
}

TEST_F (DefaultPreset, TimerArmedByPrepareAppliesIt)
{
    processor->prepareToPlay (44100.0, 512);
    EXPECT_TRUE (processor->defaultPresetTimer.isTimerRunning());
    processor->defaultPresetTimer.timerCallback();
    EXPECT_FALSE (processor->defaultPresetTimer.isTimerRunning());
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
    ASSERT_TRUE (processor->hostStateRestored);

    processor->applyDefaultPresetIfNeeded();
    EXPECT_NEAR (liveValue (*processor, "Drive"), 55.0f, 1.0e-3f);
    EXPECT_TRUE (processor->defaultPresetChecked);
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
          nullptr, 40.0f },
        { "No presets at all", [] (const juce::File& root) { root.getChildFile ("Factory").deleteRecursively(); }, nullptr, 40.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedConfigHome home;
        BrashivoreAudioProcessor processor;
        setLiveValue (processor, "Drive", 40.0f);
        c.arrange (home.presetsRoot());

        processor.applyDefaultPresetIfNeeded();
        EXPECT_TRUE (processor.defaultPresetChecked);
        EXPECT_NEAR (liveValue (processor, "Drive"), c.expectedDrive, 1.0e-3f);
        EXPECT_EQ (processor.suppressListenerUntilMs.load(), 0u);
        // Applied: both clean. Not applied: the Drive change still shows as a change.
        EXPECT_EQ (processor.dirtyA.load(), c.expectedKey == nullptr);
        EXPECT_FALSE (processor.dirtyB.load());

        {
            const juce::SpinLock::ScopedLockType lock (processor.presetInfoLock);
            const juce::String expected (c.expectedKey != nullptr ? c.expectedKey : "");
            EXPECT_EQ (processor.presetKeyA, expected);
            EXPECT_EQ (processor.presetKeyB, expected);
        }

        // Considered once: a preset folder filled later does not trigger it.
        PresetManager refill (processor.apvts, "BRASHIVORE", home.presetsRoot());
        setLiveValue (processor, "Drive", 77.0f);
        processor.applyDefaultPresetIfNeeded();
        EXPECT_FLOAT_EQ (liveValue (processor, "Drive"), 77.0f);
    }
}
