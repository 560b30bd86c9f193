/*
 * Checks how the two slots keep their values, baselines, dirty masks and preset keys, mostly
 * through the processor and its slot store probe. An edit made with setReal reaches the parameter
 * listener, which compares the new value with the active slot's baseline and sets or clears that
 * parameter's bit in the mask. A full recomputation has to arrive at the same mask. Switching and
 * copying move snapshots between slots and the live parameters, while Bypass stays at its live
 * value throughout. Most tests commit a baseline or edit a fresh processor first, since a slot
 * without a baseline has nothing to differ from.
 */
#include <gtest/gtest.h>

#include "SlotTestSupport.h"
#include "state/BaselineBlob.h"
#include "state/PresetManager.h"
#include "state/SlotTreeHelpers.h"

using namespace SlotTest;

TEST (SlotQuantisation, RoundsHalvesToEven)
{
    struct Case { const char* id; double value; double expected; };
    const Case cases[] = {
        { "Drive", 14.66, 15.0 },   { "Drive", 14.70, 15.0 },  { "Drive", 15.6, 16.0 },
        { "Drive", 14.5, 14.0 },    { "Drive", 15.5, 16.0 },   { "ClipMode", 2.5, 2.0 },
        { "Bypass", 0.5, 0.0 },     { "Input", 0.004, 0.0 },   { "Input", 0.006, 0.01 },
        { "Input", 0.125, 0.12 },   { "Input", 0.375, 0.38 },  { "OutputLPF", 19999.994, 19999.99 },
        { "Unknown", 1.234, 1.23 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (quantiseTrackedValue (juce::String (c.id), c.value), c.expected) << c.id << " " << c.value;
}

TEST (SlotQuantisation, MatchesBaselineWithoutAParameter)
{
    BrashivoreAudioProcessor p;
    EXPECT_TRUE (matchesBaseline (p.getValueTreeState(), "NoSuchId", 0.5f, 0.5000005f));
    EXPECT_FALSE (matchesBaseline (p.getValueTreeState(), "NoSuchId", 0.5f, 0.50001f));
}

// A slot loaded at one value, then moved: dirty exactly when the values differ
// in the units the user sees.
TEST (SlotDirtyTracking, BoundariesOfTheComparison)
{
    struct Case { const char* id; float baseline; float moved; bool dirty; };
    // Both sides are rounded before they are compared, so distance alone does not decide. Drive
    // 14.5 and 13.5 are a whole unit apart, yet both round to 14 and count as equal. From 13.0 to
    // 13.5 is only half a unit, but it compares 13 with 14 and is dirty.
    const Case cases[] = {
        { "Drive", 14.66f, 14.70f, false }, { "Drive", 14.66f, 15.6f, true },
        { "Drive", 14.5f, 13.5f, false },   { "Drive", 13.0f, 13.5f, true },
        { "Input", 0.0f, 0.004f, false },   { "Input", 0.0f, 0.006f, true },
        { "Bypass", 0.0f, 1.0f, true },     { "ClipMode", 3.0f, 3.0f, false },
    };

    BrashivoreAudioProcessor p;
    for (const auto& c : cases)
    {
        const int index = ProcessorTestProbe (p).slots().indexOfTrackedParameter (c.id);
        // Committing right after the move makes the current live values the baseline, so a case
        // starts from a zero mask whatever the previous one left behind.
        setReal (p, c.id, c.baseline);
        p.commitSlotBaseline (0);
        ASSERT_EQ (p.getSlotDirtyMask (0), 0u);

        setReal (p, c.id, c.moved);
        EXPECT_EQ (p.getSlotDirtyMask (0), c.dirty ? bit (index) : 0u) << c.id << " " << c.baseline << " -> " << c.moved;
        EXPECT_EQ (p.isSlotDirty (0), c.dirty) << c.id;

        // The listener updated one bit, and this compares the tracked values afresh. Both ways
        // must agree, or the mask would change without an edit.
        ProcessorTestProbe (p).slots().recomputeActiveSlotDirtyMask();
        EXPECT_EQ (p.getSlotDirtyMask (0), c.dirty ? bit (index) : 0u) << "recomputed " << c.id;

        // Moving back clears the bit and the flag again.
        setReal (p, c.id, c.baseline);
        EXPECT_EQ (p.getSlotDirtyMask (0), 0u) << c.id;
        EXPECT_FALSE (p.isSlotDirty (0)) << c.id;
    }
}

TEST (SlotDirtyTracking, SlotWithoutBaselineIsNeverModified)
{
    BrashivoreAudioProcessor p;
    // The fourth argument, false, drops the baseline that slot A has in a new processor.
    p.setSlotPresetAndBaseline (0, "", false, false, {});
    ASSERT_FALSE (p.hasSlotBaseline (0));

    // Every value differs from the all-zero placeholder baseline.
    setReal (p, "Drive", 50.0f);
    setReal (p, "Input", -6.0f);
    EXPECT_EQ (p.getSlotDirtyMask (0), 0u);
    EXPECT_FALSE (p.isSlotDirty (0));
    ProcessorTestProbe (p).slots().recomputeActiveSlotDirtyMask();
    EXPECT_EQ (p.getSlotDirtyMask (0), 0u);
    EXPECT_FALSE (p.isSlotDirty (0));

    // Committing gives it a real baseline and tracking starts.
    p.commitSlotBaseline (0);
    // Input was committed at -6 together with Drive at 50, so only Drive's bit appears now.
    setReal (p, "Drive", 60.0f);
    EXPECT_EQ (p.getSlotDirtyMask (0), bit (ParamIds::idxDrive));
}

TEST (SlotDirtyTracking, ListenerIgnoresChangesInsideAWindowButAsksForRecomputation)
{
    BrashivoreAudioProcessor p;
    ProcessorTestProbe probe (p);
    {
        // The window object lives to the end of this block, so the recomputation below runs after
        // it is gone.
        const auto window = probe.slots().openListenerWindow (10000);
        // Cleared once the window is open, so a true value further down can only come from the
        // edit that follows.
        probe.dirtyRecomputeRequested().store (false);
        setReal (p, "Drive", 50.0f);
        EXPECT_EQ (p.getSlotDirtyMask (0), 0u);
        EXPECT_TRUE (probe.dirtyRecomputeRequested().load());
    }

    // The edit made inside the window was left out of the mask. Comparing all values again is what
    // picks it up.
    probe.slots().recomputeActiveSlotDirtyMask();
    EXPECT_EQ (p.getSlotDirtyMask (0), bit (ParamIds::idxDrive));
    EXPECT_TRUE (p.isSlotDirty (0));
}

TEST (SlotSwitching, FirstSwitchCarriesTheLiveValuesAndBypassStaysPut)
{
    BrashivoreAudioProcessor p;
    setReal (p, "Drive", 40.0f);
    setReal (p, "Input", -3.0f);
    setReal (p, "Bypass", 1.0f);
    // With B's snapshot empty, the switch has no stored values to apply, and B starts from what is
    // live in A.
    ProcessorTestProbe (p).slots().setSnapshot (1, {});

    p.selectSlotB();
    EXPECT_FALSE (p.isStateA());
    EXPECT_FLOAT_EQ (real (p, "Drive"), 40.0f);
    EXPECT_FLOAT_EQ (real (p, "Input"), -3.0f);
    EXPECT_FLOAT_EQ (real (p, "Bypass"), 1.0f);

    setReal (p, "Drive", 70.0f);
    setReal (p, "ClipMode", 4.0f);
    setReal (p, "Bypass", 0.0f);
    // Kept as normalised values in tracked order. Bypass is among them and has to be patched
    // before the comparison below.
    const auto valuesB = liveNormalised (p);

    p.selectSlotA();
    EXPECT_TRUE (p.isStateA());
    EXPECT_FLOAT_EQ (real (p, "Drive"), 40.0f);
    EXPECT_FLOAT_EQ (real (p, "Input"), -3.0f);
    EXPECT_FLOAT_EQ (real (p, "ClipMode"), 0.0f);
    // A was left with Bypass at 1, but the later change to 0 in B stands, because a switch does
    // not restore Bypass.
    EXPECT_FLOAT_EQ (real (p, "Bypass"), 0.0f);

    setReal (p, "Bypass", 1.0f);
    p.selectSlotB();
    auto expectedB = valuesB;
    expectedB[ParamIds::idxBypass] = 1.0f;
    EXPECT_EQ (liveNormalised (p), expectedB);

    // Selecting the slot that is already active must be a no-op, without even a state change being
    // counted.
    const auto counter = p.getStateChangeCounter();
    p.selectSlotB();
    EXPECT_EQ (p.getStateChangeCounter(), counter);
}

TEST (SlotSwitching, NewlyActiveSlotIsMeasuredAgainstItsOwnBaseline)
{
    BrashivoreAudioProcessor p;
    p.selectSlotB();
    setReal (p, "Drive", 70.0f);
    setReal (p, "Input", -3.0f);
    // B's baseline now holds Drive 70 and Input -3. If A were measured against it after the
    // switch, both bits would be set.
    p.commitSlotBaseline (1);
    ASSERT_FALSE (p.isSlotDirty (1));

    p.selectSlotA();
    // Lets queued message thread work run, so the check sees the settled mask and not just the one
    // set during the switch.
    pumpMessages();
    EXPECT_EQ (p.getSlotDirtyMask (0), 0u);

    setReal (p, "Drive", 20.0f);
    EXPECT_EQ (p.getSlotDirtyMask (0), bit (ParamIds::idxDrive));

    p.selectSlotB();
    pumpMessages();
    EXPECT_EQ (p.getSlotDirtyMask (1), 0u);
    EXPECT_FALSE (p.isSlotDirty (1));
    // A keeps what it had when it was left.
    EXPECT_EQ (p.getSlotDirtyMask (0), bit (ParamIds::idxDrive));
    EXPECT_TRUE (p.isSlotDirty (0));
}

TEST (SlotCopy, Cases)
{
    {
        SCOPED_TRACE ("same slot");
        BrashivoreAudioProcessor p;
        setReal (p, "Drive", 30.0f);
        const auto counter = p.getStateChangeCounter();
        juce::MemoryBlock beforeB;
        p.getSlotStateBlob (1, beforeB);
        EXPECT_TRUE (p.copySlot (0, 0));
        // Slot numbers out of range are accepted, and the results fit clamping to 0 and 1: -4 to 0
        // becomes 0 to 0, and 7 to 3 becomes 1 to 1. Both are then copies of a slot onto itself,
        // which succeed and change nothing.
        EXPECT_TRUE (p.copySlot (-4, 0));
        EXPECT_TRUE (p.copySlot (7, 3));
        EXPECT_EQ (p.getStateChangeCounter(), counter);
        juce::MemoryBlock afterB;
        p.getSlotStateBlob (1, afterB);
        EXPECT_EQ (afterB, beforeB);
    }
    {
        SCOPED_TRACE ("active A to B: values, empty key, dirty state and baseline");
        BrashivoreAudioProcessor p;
        setReal (p, "Drive", 30.0f);
        ASSERT_TRUE (p.isSlotDirty (0));
        std::vector<float> baselineA;
        p.getSlotBaselineValues (0, baselineA);

        // A is active, so the copy has to take its current live values, not an older snapshot. Its
        // baseline and mask travel along, which leaves B dirty by the same parameter as A.
        EXPECT_TRUE (p.copySlot (0, 1));
        EXPECT_EQ (keyOf (p, 1), "Factory/Default");
        EXPECT_TRUE (p.isSlotDirty (1));
        // Only Drive was moved, so this is Drive's bit, at index 0.
        EXPECT_EQ (p.getSlotDirtyMask (1), 1u);
        std::vector<float> baselineB;
        p.getSlotBaselineValues (1, baselineB);
        EXPECT_EQ (baselineB, baselineA);
        EXPECT_TRUE (p.isStateA());

        p.selectSlotB();
        EXPECT_FLOAT_EQ (real (p, "Drive"), 30.0f);
    }
    {
        SCOPED_TRACE ("inactive B onto active A applies B live, Bypass untouched");
        BrashivoreAudioProcessor p;
        p.selectSlotB();
        setReal (p, "Drive", 55.0f);
        p.commitSlotBaseline (1);
        p.selectSlotA();
        setReal (p, "Bypass", 1.0f);

        // The target is the active slot, so the copied values must also reach the live parameters.
        // B was committed at 55 just before, and its baseline comes with it, so A ends up clean.
        EXPECT_TRUE (p.copySlot (1, 0));
        EXPECT_TRUE (p.isStateA());
        EXPECT_FLOAT_EQ (real (p, "Drive"), 55.0f);
        EXPECT_FLOAT_EQ (real (p, "Bypass"), 1.0f);
        EXPECT_FALSE (p.isSlotDirty (0));
    }
    {
        SCOPED_TRACE ("unusable source changes nothing");
        BrashivoreAudioProcessor p;
        // These seven bytes are not a state blob. The copy must find that out before it touches
        // A's key, baseline or live values.
        ProcessorTestProbe (p).slots().setSnapshot (1, juce::MemoryBlock ("garbage", 7));
        const auto keyA = keyOf (p, 0);
        std::vector<float> before, after;
        p.getSlotBaselineValues (0, before);
        setReal (p, "Drive", 12.0f);
        EXPECT_FALSE (p.copySlot (1, 0));
        p.getSlotBaselineValues (0, after);
        EXPECT_EQ (after, before);
        EXPECT_EQ (keyOf (p, 0), keyA);
        EXPECT_FLOAT_EQ (real (p, "Drive"), 12.0f);
    }
}

TEST (SlotPresetAndBaseline, Cases)
{
    // One normalised value for each of the 14 tracked parameters, in range, so they should be
    // stored unchanged.
    const std::vector<float> someValues { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.0f, 0.25f, 0.75f, 1.0f };
    struct Case
    {
        const char* name;
        bool dirty, hasBaseline;
        std::vector<float> values;
        uint32_t mask;
        std::vector<float> storedValues;
    };
    const std::vector<float> zeros (14, 0.0f);
    auto padded = [] (std::vector<float> v) { v.resize (14, 0.0f); return v; };
    // The caller passes only a yes or no for dirty, so a dirty slot gets mask 1 instead of a bit
    // per changed parameter. Without a baseline the dirty flag and the values are dropped. Stored
    // values are limited to 0 to 1, so 1.7 becomes 1 and -1 becomes 0, and a short list is filled
    // up with zeros.
    const Case cases[] = {
        { "dirty with baseline", true, true, someValues, 1u, someValues },
        { "clean with baseline", false, true, someValues, 0u, someValues },
        { "dirty without baseline", true, false, someValues, 0u, zeros },
        { "short and out of range", false, true, { 0.2f, 1.7f, -1.0f }, 0u, padded ({ 0.2f, 1.0f, 0.0f }) },
        { "empty list", true, true, {}, 1u, zeros },
    };

    BrashivoreAudioProcessor p;
    for (const auto& c : cases)
    {
        for (int slot : { 0, 1 })
        {
            const auto counter = p.getStateChangeCounter();
            p.setSlotPresetAndBaseline (slot, "", c.dirty, c.hasBaseline, c.values);
            EXPECT_NE (p.getStateChangeCounter(), counter) << c.name;

            EXPECT_EQ (p.getSlotDirtyMask (slot), c.mask) << c.name;
            EXPECT_EQ (p.isSlotDirty (slot), c.mask != 0) << c.name;
            EXPECT_EQ (p.hasSlotBaseline (slot), c.hasBaseline) << c.name;
            // The blob has the same size for any stored values, even for an empty list. A slot
            // without a baseline gives an empty blob.
            EXPECT_EQ (p.getSlotBaselineBlob (slot).getSize(), c.hasBaseline ? 211u : 0u) << c.name;
            std::vector<float> stored;
            p.getSlotBaselineValues (slot, stored);
            EXPECT_EQ (stored, c.storedValues) << c.name;
            EXPECT_EQ (keyOf (p, slot), "Factory/Default") << c.name;
        }
    }
}

TEST (SlotPresetAndBaseline, KeysAreNormalisedAndMustResolve)
{
    BrashivoreAudioProcessor p;
    ASSERT_NE (p.getPresetManager(), nullptr);
    const auto file = p.getPresetManager()->resolvePresetFile ("User/Slot Key Test");
    ASSERT_NE (file, juce::File());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // A key is kept only if its preset file exists, so the file has to be on disk before the cases
    // run.
    ASSERT_TRUE (file.replaceWithText (R"(<BRASHIVOREParams><PARAM id="Drive" value="10"/></BRASHIVOREParams>)"));

    struct Case { const char* key; const char* stored; };
    // Blanks around a key are trimmed. A key whose file is missing, or one that climbs out of the
    // presets folder, is replaced by the default preset's key.
    const Case cases[] = {
        { "User/Slot Key Test", "User/Slot Key Test" },
        { "  User/Slot Key Test  ", "User/Slot Key Test" },
        { "User/Not There", "Factory/Default" },
        { "", "Factory/Default" },
        { "../../etc/passwd", "Factory/Default" },
    };
    for (const auto& c : cases)
    {
        p.setSlotPresetAndBaseline (1, c.key, false, true, {});
        EXPECT_EQ (keyOf (p, 1), c.stored) << c.key;
    }
    file.deleteFile();
}

TEST (SlotBlobs, ValidityAndRestore)
{
    BrashivoreAudioProcessor p;
    juce::MemoryBlock live;
    ASSERT_TRUE (p.getSlotStateBlob (0, live));

    // Three near misses: the right XML as bare text without the binary wrapping of
    // copyXmlToBinary, a wrapped document with another root name, and the right root name in lower
    // case. The last shows that the name is matched by case.
    const juce::String plain (R"(<BRASHIVOREParams><PARAM id="Drive" value="10"/></BRASHIVOREParams>)");
    juce::MemoryBlock other;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), other);
    juce::MemoryBlock lowerCase;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<brashivoreparams/>"), lowerCase);

    EXPECT_TRUE (p.isValidStateBlob (live.getData(), live.getSize()));
    EXPECT_FALSE (p.isValidStateBlob (nullptr, 0));
    EXPECT_FALSE (p.isValidStateBlob (plain.toRawUTF8(), plain.getNumBytesAsUTF8()));
    EXPECT_FALSE (p.isValidStateBlob (other.getData(), other.getSize()));
    EXPECT_FALSE (p.isValidStateBlob (lowerCase.getData(), lowerCase.getSize()));

    // Restoring the inactive slot stores a canonical snapshot without touching the live values.
    juce::MemoryBlock wild;
    // Drive 250 lies beyond the range and is stored as 100. The Bypass value of 1 must not show
    // after the switch, where the live 0 stays.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (R"(<BRASHIVOREParams isStateA="1">
        <PARAM id="Drive" value="250"/><PARAM id="Bypass" value="1"/><PARAM id="Clipper" value="1"/></BRASHIVOREParams>)"), wild);
    EXPECT_TRUE (p.restoreSlotFromBlob (1, wild));
    // A is active, so restoring B must leave the live Drive at its default until B is selected.
    EXPECT_FLOAT_EQ (real (p, "Drive"), 0.0f);
    p.selectSlotB();
    EXPECT_FLOAT_EQ (real (p, "Drive"), 100.0f);
    EXPECT_FLOAT_EQ (real (p, "Bypass"), 0.0f);

    // A value that does not parse is refused and changes nothing.
    juce::MemoryBlock unreadable;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (R"(<BRASHIVOREParams><PARAM id="Drive" value="lots"/></BRASHIVOREParams>)"), unreadable);
    EXPECT_FALSE (p.restoreSlotFromBlob (1, unreadable));
    // The direct route must refuse an unreadable value and an empty blob alike, and the zero
    // deadline below shows that no listener window stays open after the refusals.
    EXPECT_FALSE (ProcessorTestProbe (p).slots().applySlotValues (unreadable));
    EXPECT_FALSE (ProcessorTestProbe (p).slots().applySlotValues ({}));
    EXPECT_FLOAT_EQ (real (p, "Drive"), 100.0f);
    EXPECT_EQ (ProcessorTestProbe (p).slots().getListenerWindowDeadline(), 0u);
}
