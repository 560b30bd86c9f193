#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/DeveloperValues.h"
#include "engine/LatencyRecord.h"
#include "engine/LinearSmoother.h"
#include "engine/MessageThreadPoller.h"
#include "engine/ParameterIds.h"
#include "engine/SignalChain.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class PresetManager;

// The plug-in's processor: owns the parameters, the A/B slot state, the preset
// manager and the signal chain. Its code is split by concern: host operations
// here, preparation, block driver, latency publication and oversampling
// switching in engine/, slots and host state in state/.
class BrashivoreAudioProcessor : public juce::AudioProcessor,
                                 public juce::ChangeBroadcaster,
                                 public juce::AudioProcessorValueTreeState::Listener
{
public:
    BrashivoreAudioProcessor();
    ~BrashivoreAudioProcessor() override;

    static constexpr const char* productName = "BRASHIVORE";
    static constexpr int numTracked = ParamIds::numTracked;

    // ---- host operations
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // ---- parameter listener (any thread; no lock, no allocation)
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // ---- slot store (message thread or host state thread; each takes stateLock)
    void captureStateInto (juce::MemoryBlock& destination);
    bool applySlotValues (const juce::MemoryBlock& snapshot);
    void selectSlotA();
    void selectSlotB();
    bool copySlot (int fromSlot, int toSlot);
    bool getSlotStateBlob (int slot, juce::MemoryBlock& out);
    void getSlotBaselineValues (int slot, std::vector<float>& out);
    juce::MemoryBlock getSlotBaselineBlob (int slot);
    bool hasSlotBaseline (int slot);
    bool restoreSlotFromBlob (int slot, const juce::MemoryBlock& blob);
    void setSlotPresetAndBaseline (int slot, const juce::String& key, bool dirty, bool hasBaseline, const std::vector<float>& values);
    bool isValidStateBlob (const void* data, size_t size);
    void commitSlotBaseline (int slot);
    void recomputeActiveSlotDirtyMask();
    int indexOfTrackedParameter (const juce::String& parameterID) const noexcept;
    void readBaselineBlob (int slot, const juce::MemoryBlock& blob);

    // Slot store internals (state/ProcessorSlots.cpp, state/ProcessorHostState.cpp).
    // A slot without a baseline blob is never dirty; the listener reads this flag.
    std::atomic<bool> baselinePresentA { false }, baselinePresentB { false };
    void bumpStateCounter() noexcept;
    void syncDirtyFlagFromMask (int slot) noexcept;
    void openListenerWindow (uint32_t milliseconds) noexcept;
    void closeListenerWindow() noexcept;
    void setStateInformationUnguarded (const void* data, int sizeInBytes);

    // ---- default preset (message thread)
    void applyDefaultPresetIfNeeded();

    // ---- latency publication and the poller's job
    void publishLatency (int latency, uint64_t requestId = 0) noexcept;
    void clearLatencyRecord() noexcept;
    bool readLatencyRecord (uint64_t& generation, uint64_t& requestId, int& latency) const noexcept;
    void applyPublishedLatency();
    void publishLatencyAndSync();

    // ---- members other parts of the plug-in reach directly
    // Held while an instance is destroyed away from the message thread (JUCE's
    // LV2 wrapper does that), so no timer callback runs during teardown.
    // Declared first so it is released last.
    std::unique_ptr<juce::MessageManagerLock> destructionLock;

    // Host bypass history: the dry input delayed by the reported latency.
    juce::AudioBuffer<float> bypassRing;
    int bypassWritePos = 0;
    bool bypassRingHasSound = false;

    juce::AudioProcessorValueTreeState apvts;

    juce::MemoryBlock slotStateA, slotStateB;
    juce::CriticalSection stateLock;
    juce::SpinLock slotSnapshotLock;
    std::atomic<bool> isStateA { true };
    bool slotsInitialised = false;
    std::atomic<bool> uiAdvPanelOpen { false }; // written by a host restore, read by the editor
    std::atomic<int> shortcutsFlags { 1 };

    std::unique_ptr<PresetManager> presetManager;

    juce::SpinLock presetInfoLock;
    juce::String presetKeyA, presetKeyB;
    juce::MemoryBlock baselineBlobA, baselineBlobB;
    std::atomic<bool> dirtyA { false }, dirtyB { false };
    bool hostStateRestored = false;
    bool defaultPresetChecked = false;

    std::array<juce::String, numTracked> trackedIds;
    std::array<int, numTracked> trackedIdHashes {};
    // Read by the parameter listener on any thread, written under stateLock.
    std::array<std::atomic<float>, numTracked> baselineValuesA {}, baselineValuesB {};
    std::atomic<uint32_t> dirtyMaskA { 0 }, dirtyMaskB { 0 };
    std::atomic<uint32_t> suppressListenerUntilMs { 0 };
    std::atomic<uint32_t> stateChangeCounter { 0 };
    std::atomic<bool> dirtyRecomputeRequested { false };

    Tobrek::rt::MessageThreadPoller poller;
    LatencyRecord latencyRecord;
    std::atomic<uint64_t> prepareGeneration { 0 };
    std::atomic<uint64_t> activeGeneration { 0 };
    std::atomic<uint64_t> latencyRequestCounter { 0 };
    std::atomic<int> latencyTarget { 0 };
    std::atomic<int> reportedLatency { 0 };
    std::atomic<bool> prepared { false };
    std::atomic<bool> oversamplingSwitchActive { false };
    std::atomic<bool> oversamplingResetRequested { false };
    std::atomic<bool> oversamplingSyncRequested { false };
    std::atomic<int> effectiveOversampling { 0 };

    struct DefaultPresetTimer : public juce::Timer
    {
        explicit DefaultPresetTimer (BrashivoreAudioProcessor& p) : owner (p) {}
        void timerCallback() override;
        BrashivoreAudioProcessor& owner;
    };
    DefaultPresetTimer defaultPresetTimer { *this };

    // The signal chain (set up by prepareToPlay, run by the audio thread).
    SignalChain chain;

    // Meter block: four plain values, then the counter, bumped after each write.
    std::atomic<float> peakDbL { -100.0f }, peakDbR { -100.0f };
    std::atomic<float> grDbL { 0.0f }, grDbR { 0.0f };
    std::atomic<uint32_t> meterCounter { 0 };
    std::atomic<int> hostTransportState { 0 };

    // Developer tuning values and delta listen, written by the editor.
    DeveloperValues dev;
    std::atomic<bool> deltaListen { false };

    // Raw parameter values in tracked order, read once per sub-block.
    std::array<std::atomic<float>*, numTracked> rawParams {};

    // ---- preparation and reset helpers (prepareToPlay / reset / audio thread)
    void resetDsp() noexcept;
    void resetChainStates (float rate) noexcept;
    void resetLookahead() noexcept;
    void setupClipModeFilters (float rate) noexcept;
    void resetClipModeState() noexcept;
    void resetAllDspState() noexcept;
    void resetDspStateKeepDelays() noexcept;

    // ---- block driver (audio thread)
    void checkHostTransport() noexcept;
    void processSubBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void processNativeRate (juce::AudioBuffer<float>& buffer) noexcept;
    bool processOversampled (juce::AudioBuffer<float>& buffer, int factor) noexcept;
    void fadeOutBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void copyDryChannel (juce::AudioBuffer<float>& buffer, int channel) noexcept;
    void publishMeters (float peakLinL, float peakLinR, float grL, float grR) noexcept;

    // ---- oversampling switch (audio thread)
    void handlePendingOversamplingChange() noexcept;
    void applyOversamplingSwitch() noexcept;
    float oversamplingSwitchGain() noexcept;
    void applyLatencyAlignment (juce::AudioBuffer<float>& buffer) noexcept;
    void applySwitchWatchdog (int samplesProcessed) noexcept;
    void resumeFadeIn() noexcept;
    int factorForChoice (int choice) const noexcept;
    int chainLatencyOf (int choice) const noexcept;
    int oversamplerLatencyForFactor (int factor) const noexcept;
    int alignmentDelay() const noexcept;

    // Rate that the chain's values are computed from (44100 when the host gives none).
    static double effectiveRate (double hostRate) noexcept { return hostRate > 0.0 ? hostRate : 44100.0; }

    // ---- the stages, as the block driver calls them (audio thread)
    bool sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept;
    void runClipStage (float* const* channels, int numChannels, int factor, int hostLength, float clipRate) noexcept;
    void runCeilingStage (juce::AudioBuffer<float>& buffer) noexcept;
    void applySafeLimiter (juce::AudioBuffer<float>& buffer) noexcept;
    bool detectStuckSignal (juce::AudioBuffer<float>& buffer) noexcept;
    void applyDeltaListen (juce::AudioBuffer<float>& buffer) noexcept;
    void applyRecoveryFade (juce::AudioBuffer<float>& buffer, bool trigger) noexcept;
    bool mixDryWetAndMeter (juce::AudioBuffer<float>& buffer) noexcept;

    // Parameter values mapped for the chain, read once per sub-block.
    struct MappedParameters
    {
        float inputGain = 1, outputGain = 1, ceiling = 1, drive = 0, midGain = 1, sideGain = 1, msPost = 0;
        float hpfFreq = 0, hpfOn = 0, lpfFreq = 20000, lpfOn = 0, bypassMix = 1;
        int clipMode = 0, safeLimiterMode = 1;
        bool dualMono = false;
    };
    MappedParameters mapParameters() noexcept;
    float rawValue (int trackedIndex) const noexcept;

private:
    void prepareSmoothers (double hostRate);
    void prepareLimiters (double rate);
    void prepareMixStages (double hostRate, double rate);
    void prepareClipper (double rate);
    void prepareGuard (double hostRate);
    void clearDelayLines() noexcept;
    void restRecoveryRamp() noexcept;
    void armRecoveryRamp() noexcept;
    void resetStuckDetector() noexcept;
    void updateFilterCutoffs (bool force) noexcept;
    void updateSafeLimiterMode (int mode) noexcept;
    // Sets the smoothers' targets; `jump` also moves them there at once.
    void setTargets (const MappedParameters& m, bool jump) noexcept;
    void runFrontChain (juce::AudioBuffer<float>& buffer) noexcept;
    void recordBypassHistory (const juce::AudioBuffer<float>& buffer) noexcept;
    void meterFadedBlock (const juce::AudioBuffer<float>& buffer, float grL, float grR) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrashivoreAudioProcessor)
};
