// The values the editor shows for each slot.
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "state/SlotValueReader.h"

using namespace PresetTestSupport;

namespace
{
// The reader returns normalised values, so expected Drive settings are converted with the
// parameter's own range first.
float normalisedDrive (BrashivoreAudioProcessor& p, float drive)
{
    return p.getValueTreeState().getParameter ("Drive")->convertTo0to1 (drive);
}
} // namespace

TEST (SlotValueReader, ShowsBaselinesNotLiveValues)
{
    BrashivoreAudioProcessor processor;
    setLiveValue (processor, "Drive", 50.0f);

    // A's live Drive is 50, but neither baseline has moved from the default 0, so both slots must
    // report 0, the active one included.
    for (int slot : { 0, 1 })
    {
        const auto values = processor.extractSlotParamValues (slot);
        EXPECT_EQ (values.size(), (size_t) BrashivoreAudioProcessor::numTracked);
        EXPECT_FLOAT_EQ (values.at ("Drive"), 0.0f) << slot;
    }
}

TEST (SlotValueReader, InactiveSlotWithoutBaselineShowsItsSnapshotAndStaysClean)
{
    BrashivoreAudioProcessor processor;
    processor.selectSlotB();
    setLiveValue (processor, "Drive", 20.0f);
    processor.selectSlotA();                  // B's snapshot keeps Drive 20
    setLiveValue (processor, "Drive", 50.0f); // A moves on

    // Only the baseline is dropped. B's snapshot stays and is the source for the values read
    // below.
    processor.setSlotPresetAndBaseline (1, "", false, false, {});
    ASSERT_FALSE (processor.hasSlotBaseline (1));

    const auto values = processor.extractSlotParamValues (1);
    // A result of 20 and not 50 shows that B's own snapshot was read and not A's live values.
    EXPECT_NEAR (values.at ("Drive"), normalisedDrive (processor, 20.0f), 1.0e-6f);
    EXPECT_FALSE (processor.hasSlotBaseline (1)); // nothing committed from A's live values

    processor.selectSlotB();
    ProcessorTestProbe (processor).slots().recomputeActiveSlotDirtyMask();
    EXPECT_FALSE (processor.isSlotDirty (1));
    EXPECT_NEAR (liveValue (processor, "Drive"), 20.0f, 1.0e-3f);
}

TEST (SlotValueReader, ActiveSlotWithoutBaselineCommitsItsLiveValues)
{
    BrashivoreAudioProcessor processor;
    setLiveValue (processor, "Drive", 50.0f);
    processor.setSlotPresetAndBaseline (0, "", false, false, {});
    ASSERT_FALSE (processor.hasSlotBaseline (0));

    // Reading has a side effect here: the active slot has no baseline, so its live values are
    // committed as one and returned. The slot is then clean, because baseline and live values are
    // the same.
    const auto values = processor.extractSlotParamValues (0);
    EXPECT_NEAR (values.at ("Drive"), normalisedDrive (processor, 50.0f), 1.0e-6f);
    EXPECT_TRUE (processor.hasSlotBaseline (0));
    EXPECT_FALSE (processor.isSlotDirty (0));
}
