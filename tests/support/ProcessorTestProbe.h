#pragma once

#include "engine/BrashivoreAudioProcessor.h"

// The tests' one way into the processor's and the slot store's private parts:
// the chain, the latency record, the preparation flags, the slot store itself
// and the default-preset bookkeeping. Everything else goes through the
// processor's public interface.
class ProcessorTestProbe
{
public:
    explicit ProcessorTestProbe (BrashivoreAudioProcessor& p) noexcept : processor (p) {}

    // ---- chain and preparation
    SignalChain& chain() noexcept { return processor.chain; }
    juce::AudioBuffer<float>& bypassRing() noexcept { return processor.bypassRing; }
    std::atomic<float>* rawParam (int trackedIndex) noexcept { return processor.rawParams[(size_t) trackedIndex]; }
    bool prepared() const noexcept { return processor.prepared.load(); }
    uint64_t prepareGeneration() const noexcept { return processor.prepareGeneration.load(); }
    int alignmentDelay() const noexcept { return processor.alignmentDelay(); }

    // ---- latency publication and the poller
    void publishLatency (int latency, uint64_t requestId = 0) noexcept { processor.publishLatency (latency, requestId); }
    bool readLatencyRecord (uint64_t& generation, uint64_t& requestId, int& latency) const noexcept
    {
        return processor.readLatencyRecord (generation, requestId, latency);
    }
    int latencyTarget() const noexcept { return processor.latencyTarget.load(); }
    int reportedLatency() const noexcept { return processor.reportedLatency.load(); }
    void requestPoll() noexcept { processor.poller.requestRun(); }

    // ---- oversampling switch flags
    std::atomic<bool>& oversamplingSwitchActive() noexcept { return processor.oversamplingSwitchActive; }
    std::atomic<bool>& oversamplingResetRequested() noexcept { return processor.oversamplingResetRequested; }
    std::atomic<bool>& oversamplingSyncRequested() noexcept { return processor.oversamplingSyncRequested; }
    std::atomic<int>& effectiveOversampling() noexcept { return processor.effectiveOversampling; }

    // ---- parameter listener, slot store and default preset
    void parameterChanged (const juce::String& id, float value) { processor.parameterChanged (id, value); }
    SlotStore& slots() noexcept { return processor.slots; }
    bool& hostStateRestored() noexcept { return processor.hostStateRestored; }
    bool defaultPresetChecked() const noexcept { return processor.defaultPresetChecked.load(); }
    juce::Timer& defaultPresetTimer() noexcept { return processor.defaultPresetTimer; }
    void applyDefaultPresetIfNeeded() { processor.applyDefaultPresetIfNeeded(); }

    // ---- slot store internals
    const juce::String& trackedId (int i) const noexcept { return processor.slots.trackedIds[(size_t) i]; }
    int trackedIdHash (int i) const noexcept { return processor.slots.trackedIdHashes[(size_t) i]; }
    std::atomic<bool>& dirtyRecomputeRequested() noexcept { return processor.slots.dirtyRecomputeRequested; }

private:
    BrashivoreAudioProcessor& processor;
};
