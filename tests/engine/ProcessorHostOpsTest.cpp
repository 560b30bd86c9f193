/*
 * Checks the answers the processor gives a host without being prepared: accepted bus layouts,
 * fixed properties, the state of a new instance and the lookup of tracked parameters. Most tests
 * build a processor directly and reach its internals through the test probe. The last one uses the
 * harness, because it needs to count latency notifications.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using testing_support::ProcessorHarness;

TEST (ProcessorHostOps, BusLayoutRule)
{
    BrashivoreAudioProcessor proc;
    using Set = juce::AudioChannelSet;
    struct Row { Set in; Set out; bool supported; };
    // Input and output must match and be mono or stereo. 5.1 on both sides shows that matching
    // alone is not enough, and a disabled input is refused as well.
    const Row rows[] = {
        { Set::mono(), Set::mono(), true },       { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },    { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false }, { Set::disabled(), Set::stereo(), false },
    };
    for (const auto& r : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (r.in);
        layout.outputBuses.add (r.out);
        EXPECT_EQ (proc.isBusesLayoutSupported (layout), r.supported) << r.in.getDescription() << " -> " << r.out.getDescription();
    }
    // Here the input bus list is empty, unlike the disabled bus in the table, so the check has to
    // cope with having no first input.
    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add (Set::stereo());
    EXPECT_FALSE (proc.isBusesLayoutSupported (noInput));
}

TEST (ProcessorHostOps, FixedAnswersAndFreshState)
{
    BrashivoreAudioProcessor proc;
    EXPECT_EQ (proc.getName(), "BRASHIVORE");
    EXPECT_EQ (proc.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (proc.acceptsMidi() || proc.producesMidi() || proc.isMidiEffect());
    EXPECT_TRUE (proc.hasEditor());
    EXPECT_EQ (proc.getNumPrograms(), 1);
    for (int index : { 0, 5, -1 })
        EXPECT_TRUE (proc.getProgramName (index).isEmpty());
    // There is a single program, so selecting another index must leave the current one at 0.
    proc.setCurrentProgram (3);
    EXPECT_EQ (proc.getCurrentProgram(), 0);

    EXPECT_TRUE (proc.isStateA());
    EXPECT_FALSE (proc.isSlotDirty (0) || proc.isSlotDirty (1));
    // Joining both masks with OR gives 0 only if neither slot has a bit set.
    EXPECT_EQ (proc.getSlotDirtyMask (0) | proc.getSlotDirtyMask (1), 0u);
    EXPECT_TRUE (proc.getSlotPresetKey (0).isEmpty() && proc.getSlotPresetKey (1).isEmpty());
    EXPECT_EQ (proc.getInterfaceFlags().shortcutsFlags.load(), 1);
    EXPECT_FALSE (proc.getInterfaceFlags().uiAdvPanelOpen.load());
    EXPECT_EQ (proc.getMeterBlock().peakDbL.load(), -100.0f);
    EXPECT_EQ (proc.getMeterBlock().peakDbR.load(), -100.0f);
    EXPECT_EQ (proc.getMeterBlock().grDbL.load(), 0.0f);
    EXPECT_EQ (proc.getMeterBlock().grDbR.load(), 0.0f);
    // The non-zero starting values are placeholders; what counts is the false result, meaning that
    // no latency has been published yet.
    uint64_t g = 9, r = 9;
    int l = 9;
    EXPECT_FALSE (ProcessorTestProbe (proc).readLatencyRecord (g, r, l));
    EXPECT_EQ (proc.getDeveloperValues().modeTrim[8].load(), -8.55f);
    EXPECT_EQ (proc.getDeveloperValues().modeEq[3].load(), 2.0f);
    EXPECT_EQ (proc.getDeveloperValues().saturationPush.load(), 2.5f);
}

TEST (ProcessorHostOps, TrackedIdsAndHashes)
{
    BrashivoreAudioProcessor proc;
    ProcessorTestProbe probe (proc);
    for (int i = 0; i < BrashivoreAudioProcessor::numTracked; ++i)
    {
        // Index i must mean the same parameter in the id table, the cached hash, the slot lookup
        // and the raw value pointer, as code that uses one index across them relies on that order.
        EXPECT_EQ (probe.trackedId (i), ParamIds::tracked[(size_t) i]);
        EXPECT_EQ (probe.trackedIdHash (i), probe.trackedId (i).hashCode()) << i;
        EXPECT_EQ (probe.slots().indexOfTrackedParameter (ParamIds::tracked[(size_t) i]), i);
        ASSERT_NE (probe.rawParam (i), nullptr);
    }
    // The lookup is case-sensitive: "Input" is a parameter id but "input" is not, and an unknown
    // id also gives -1.
    EXPECT_EQ (probe.slots().indexOfTrackedParameter ("input"), -1);
    EXPECT_EQ (probe.slots().indexOfTrackedParameter ("Clipper"), -1);
}

TEST (ProcessorHostOps, DestroyingUnpreparedProcessorLeavesHostLatencyAlone)
{
    ProcessorHarness h;
    EXPECT_EQ (h.proc().getLatencySamples(), 0);
    // Gives queued work a chance to run. Without a call to prepare, none of it may notify the host
    // of a latency change.
    ProcessorHarness::pumpMessages (40);
    EXPECT_EQ (h.latency.latencyChanges, 0);
}
