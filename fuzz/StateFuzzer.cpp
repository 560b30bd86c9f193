// libFuzzer target for everything that reads state from outside the plug-in:
// the host state reader, slot snapshot restore, the three baseline blob
// readers, the bounded XML and base64 readers and the parameter tree checks.
//
// After a state was accepted, the processor must hold its invariants and a
// save / restore / save cycle must reproduce the same bytes.
#include "tests/support/ProcessorTestProbe.h"
#include "fuzz/FuzzSupport.h"
#include "state/BaselineBlob.h"
#include "state/ParamTreeChecks.h"
#include "state/SafeStateInput.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The extern "C" linkage keeps both names unmangled, as libFuzzer links against exactly these
// symbols.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
// Built once in LLVMFuzzerInitialize and reused for every input, since constructing a processor
// per input would be slow.
BrashivoreAudioProcessor* processor = nullptr;
// The state saved straight after construction; each run loads it first, so a finding does not
// depend on the inputs before it.
juce::MemoryBlock pristineState;

// abort raises a signal that libFuzzer reports as a crash, which makes it keep the input that
// broke the invariant.
void fail (const char* what)
{
    std::fprintf (stderr, "state fuzzer invariant broken: %s\n", what);
    std::abort();
}

void checkInvariants (BrashivoreAudioProcessor& p)
{
    // One bit per tracked parameter, from bit 0 up: three parameters would give binary 111. The
    // shift needs numTracked below 32.
    constexpr uint32_t trackedBits = (1u << BrashivoreAudioProcessor::numTracked) - 1u;
    if (p.isSlotDirty (0) != (p.getSlotDirtyMask (0) != 0) || p.isSlotDirty (1) != (p.getSlotDirtyMask (1) != 0))
        fail ("dirty flag disagrees with its mask");
    if ((p.getSlotDirtyMask (0) & ~trackedBits) != 0 || (p.getSlotDirtyMask (1) & ~trackedBits) != 0)
        fail ("mask bit outside the tracked parameters");
    if (ProcessorTestProbe (p).slots().getListenerWindowDeadline() != 0)
        fail ("listener window left open");

    auto& slots = ProcessorTestProbe (p).slots();
    // The range test is written as a negated "inside" test because comparisons with NaN are false:
    // NaN fails here, while "v < 0 || v > 1" would let it through.
    for (int slot = 0; slot < SlotStore::numSlots; ++slot)
        for (int i = 0; i < SlotStore::numTracked; ++i)
            if (const auto v = slots.getBaselineValue (slot, i); ! (v >= 0.0f && v <= 1.0f))
                fail ("baseline value outside 0..1");

    for (auto* parameter : p.getParameters())
        if (! std::isfinite (parameter->getValue()) || parameter->getValue() < 0.0f || parameter->getValue() > 1.0f)
            fail ("parameter outside 0..1");
}

void fuzzBlobReaders (const uint8_t* data, size_t size)
{
    BaselineBlob::Values lenient {}, strict {}, fallback {};
    // 0.5 differs from the zeros strict starts with, so a reader that refuses a blob but forgets
    // to fill in the fallback is noticed.
    fallback.fill (0.5f);
    BaselineBlob::readLenient (data, size, lenient);
    const bool accepted = BaselineBlob::readStrict (data, size, fallback, strict);
    for (size_t i = 0; i < lenient.size(); ++i)
    {
        if (! (lenient[i] >= 0.0f && lenient[i] <= 1.0f) || ! (strict[i] >= 0.0f && strict[i] <= 1.0f))
            fail ("blob reader value outside 0..1");
        // Exact float comparison is right here, as a refused blob must hand back the fallback bit
        // for bit, not a computed value.
        if (! accepted && strict[i] != fallback[i])
            fail ("rejected blob did not give the fallback");
    }
    (void) BaselineBlob::readForDisplay (juce::MemoryBlock (data, size));
}

void fuzzTextReaders (const uint8_t* data, size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    if (! SafeStateInput::isAcceptableXmlText (text, size))
        return;

    // Only valid UTF-8 got this far, so building a String is safe.
    const auto asString = juce::String::fromUTF8 (text, (int) size);
    juce::MemoryBlock decoded;
    (void) SafeStateInput::decodeBase64Block (asString, decoded);

    if (auto xml = SafeStateInput::parseBoundedXml (asString))
    {
        // Each stage runs only on what the previous one accepted: bounded parse, parameter check,
        // conversion. XML that passed the check must convert, so an invalid tree is a failure and
        // not just a refusal.
        if (checkParamXml (*xml, processor->getValueTreeState(), legacyParamIds()))
        {
            auto tree = SafeStateInput::treeFromXml (*xml);
            if (! tree.isValid())
                fail ("a checked parameter tree did not convert");
            (void) validateParamTree (tree, processor->getValueTreeState(), { "Bypass" });
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (! FuzzSupport::usePrivateHome())
        std::abort();
    // Makes this thread JUCE's message thread before the processor is constructed.
    juce::MessageManager::getInstance();
    processor = new BrashivoreAudioProcessor();
    processor->getStateInformation (pristineState);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = *processor;

    // Every input starts from the same state.
    p.setStateInformation (pristineState.getData(), (int) pristineState.getSize());
    // Loading the pristine state can set this flag too; cleared here, it later tells only whether
    // the fuzz input was accepted.
    ProcessorTestProbe (p).hostStateRestored() = false;

    fuzzBlobReaders (data, size);
    fuzzTextReaders (data, size);

    (void) p.isValidStateBlob (data, size);
    (void) p.restoreSlotFromBlob (1, juce::MemoryBlock (data, size));
    checkInvariants (p);

    // Read after the slot restore above, so that a change made by that call is not blamed on the
    // host state reader.
    const auto before = p.getStateChangeCounter();
    // The size is capped at the largest int, so the cast cannot turn negative.
    p.setStateInformation (data, (int) juce::jmin (size, (size_t) 0x7fffffff));
    checkInvariants (p);

    if (ProcessorTestProbe (p).hostStateRestored())
    {
        // The first save is the reference rather than the input, because an accepted input need
        // not have the byte layout that the processor writes.
        juce::MemoryBlock first, second;
        p.getStateInformation (first);
        p.setStateInformation (first.getData(), (int) first.getSize());
        checkInvariants (p);
        p.getStateInformation (second);
        if (first != second)
            fail ("save, restore, save changed the state");
    }
    else if (p.getStateChangeCounter() != before)
    {
        fail ("a refused state changed something");
    }
    return 0;
}
