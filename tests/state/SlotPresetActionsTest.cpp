// The preset bar's load into the active slot and the A/B menu's reset to the
// default preset, through the processor's editor interface.
#include <gtest/gtest.h>

#include "PresetTestSupport.h"

using namespace PresetTestSupport;

namespace
{
class SlotPresetActions : public ::testing::Test
{
protected:
    // Members initialise in declaration order, so the scoped config folder is already in place
    // when make_unique builds the processor. Destruction runs the other way round, and the
    // processor goes first.
    SlotPresetActions() : processor (std::make_unique<BrashivoreAudioProcessor>()) {}

    // The file lands in the User folder, so a preset written as "Warm" is loaded with the key
    // "User/Warm".
    void writeUserPreset (const juce::String& name, const juce::String& params) const
    {
        auto f = config.presetsRoot().getChildFile ("User").getChildFile (name + ".tob");
        f.getParentDirectory().createDirectory();
        f.replaceWithText (presetText (params));
    }

    BrashivoreAudioProcessor& p() { return *processor; }

    ScopedConfigHome config; // before the processor: its presets go here
    std::unique_ptr<BrashivoreAudioProcessor> processor;
};
} // namespace

TEST_F (SlotPresetActions, LoadGivesTheActiveSlotTheKeyAndACleanBaselineAndKeepsBypass)
{
    // The file says Bypass 0 while the live value is set to 1 below, so a load that took Bypass
    // from the preset would be noticed. Input is left out on purpose to check the fallback to its
    // default.
    writeUserPreset ("Warm", param ("Drive", "33") + param ("Bypass", "0"));
    p().selectSlotB();
    setLiveValue (p(), "Bypass", 1.0f);
    setLiveValue (p(), "Input", -6.0f);
    const auto keyA = p().getSlotPresetKey (0);

    // The blanks around the key are trimmed before it is stored, as the comparison with
    // "User/Warm" below shows.
    ASSERT_TRUE (p().loadPresetIntoActiveSlot ("  User/Warm "));
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 33.0f);
    EXPECT_FLOAT_EQ (liveValue (p(), "Input"), 0.0f); // missing in the file: its default
    EXPECT_FLOAT_EQ (liveValue (p(), "Bypass"), 1.0f);
    EXPECT_EQ (p().getSlotPresetKey (1), "User/Warm");
    EXPECT_EQ (p().getSlotPresetKey (0), keyA);
    EXPECT_FALSE (p().isSlotDirty (1));
    EXPECT_EQ (p().getSlotDirtyMask (1), 0u);

    std::vector<float> baseline;
    p().getSlotBaselineValues (1, baseline);
    // Baselines hold normalised values from 0 to 1, so this compares with getValue() and not with
    // 33.
    EXPECT_FLOAT_EQ (baseline[(size_t) ParamIds::idxDrive], p().getValueTreeState().getParameter ("Drive")->getValue());

    // An empty key is the default preset.
    ASSERT_TRUE (p().loadPresetIntoActiveSlot (""));
    EXPECT_EQ (p().getSlotPresetKeys()[1], "Factory/Default");
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 0.0f);
}

TEST_F (SlotPresetActions, ResetOfTheInactiveSlotLeavesTheLiveSoundAlone)
{
    setLiveValue (p(), "Drive", 40.0f);
    setLiveValue (p(), "Bypass", 1.0f);

    ASSERT_TRUE (p().resetSlotToDefaultPreset (1));
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 40.0f);
    EXPECT_EQ (p().getSlotPresetKey (1), "Factory/Default");
    EXPECT_FALSE (p().isSlotDirty (1));
    EXPECT_TRUE (p().hasSlotBaseline (1));

    // The switch brings in the reset snapshot, hence Drive 0. Bypass does not belong to a slot and
    // keeps its live value of 1.
    p().selectSlotB();
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 0.0f);
    EXPECT_FLOAT_EQ (liveValue (p(), "Bypass"), 1.0f);
    // A full comparison of live values with the baseline, so the zero mask does not rest on what
    // the reset itself stored.
    ProcessorTestProbe (p()).slots().recomputeActiveSlotDirtyMask();
    EXPECT_EQ (p().getSlotDirtyMask (1), 0u) << "the reset slot's baseline is the default preset";
}

TEST_F (SlotPresetActions, ResetOfTheActiveSlotAppliesTheDefaultAndKeepsBypass)
{
    setLiveValue (p(), "Drive", 40.0f);
    setLiveValue (p(), "Bypass", 1.0f);
    ASSERT_TRUE (p().isSlotDirty (0));

    ASSERT_TRUE (p().resetSlotToDefaultPreset (0));
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 0.0f);
    EXPECT_FLOAT_EQ (liveValue (p(), "Bypass"), 1.0f);
    EXPECT_EQ (p().getSlotPresetKey (0), "Factory/Default");
    EXPECT_FALSE (p().isSlotDirty (0));
    // A deadline of 0 means no listener window is left open, so later edits are tracked again.
    EXPECT_EQ (ProcessorTestProbe (p()).slots().getListenerWindowDeadline(), 0u);
}

TEST_F (SlotPresetActions, FailuresChangeNothing)
{
    // "3dB" is not a plain number, and one such value makes the whole preset fail to load.
    writeUserPreset ("Broken", param ("Drive", "3dB"));
    setLiveValue (p(), "Drive", 12.0f);
    // Taken after the setup edit, so an equal count at the end shows that none of the five failing
    // calls registered a change.
    const auto counter = p().getStateChangeCounter();

    for (const auto* key : { "User/Missing", "User/Broken", "../../Factory/Default" })
        EXPECT_FALSE (p().loadPresetIntoActiveSlot (key)) << key;

    // Without the default preset file there is nothing to reset to.
    ASSERT_TRUE (config.presetsRoot().getChildFile ("Factory/Default.tob").deleteFile());
    const auto snapshotB = ProcessorTestProbe (p()).slots().getSnapshot (1);
    EXPECT_FALSE (p().resetSlotToDefaultPreset (1));
    EXPECT_FALSE (p().resetSlotToDefaultPreset (0));

    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 12.0f);
    EXPECT_TRUE (p().getSlotPresetKey (0).isEmpty());
    EXPECT_TRUE (p().getSlotPresetKey (1).isEmpty());
    EXPECT_EQ (ProcessorTestProbe (p()).slots().getSnapshot (1), snapshotB);
    EXPECT_EQ (p().getStateChangeCounter(), counter);
}
