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
    ProcessorTestProbe (*processor).defaultPresetTimer().timerCallback();
    EXPECT_FLOAT_EQ (liveValue (*processor, "Drive"), 40.0f);
    processor->releaseResources();
}

TEST_F (DefaultPreset, TimerArmedByPrepareAppliesIt)
{
    processor->prepareToPlay (44100.0, 512);
    EXPECT_TRUE (ProcessorTestProbe (*processor).defaultPresetTimer().isTimerRunning());
    ProcessorTestProbe (*processor).defaultPresetTimer().timerCallback();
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

        ProcessorTestProbe (processor).applyDefaultPresetIfNeeded();
        EXPECT_TRUE (ProcessorTestProbe (processor).defaultPresetChecked());
        EXPECT_NEAR (liveValue (processor, "Drive"), c.expectedDrive, 1.0e-3f);
        EXPECT_EQ (ProcessorTestProbe (processor).slots().getListenerWindowDeadline(), 0u);
        // Applied: both clean. Not applied: the Drive change still shows as a change.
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
