#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/HostChoiceWatch.h"
#include "engine/LatencyRecord.h"
#include "engine/MessageThreadPoller.h"
#include "engine/MeterBlock.h"
#include "engine/ParameterIds.h"
#include "engine/SignalChain.h"
#include "engine/dsp/DeveloperValues.h"
#include "state/InterfaceFlags.h"
#include "state/SlotStore.h"
#include "state/SlotValueReader.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class PresetManager;

// The plug-in's processor: owns the parameters, the A/B slot store, the preset
// manager and the signal chain. Its code is split by concern, all in engine/:
// host operations here, preparation, block driver, latency publication,
// oversampling switching and the chain's stages, and the glue to the slot
// store, host state and default preset of state/.
class BrashivoreAudioProcessor : public juce::AudioProcessor,
                                 public juce::ChangeBroadcaster,
                                 public juce::AudioProcessorValueTreeState::Listener
{
public:
    BrashivoreAudioProcessor();
    ~BrashivoreAudioProcessor() override;

    static constexpr const char* productName = "BRASHIVORE";
    static constexpr int numTracked = ParamIds::numTracked;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    // Host operations (juce::AudioProcessor).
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

    //==============================================================================
    // Editor interface: everything the editor, its dialogs and the preset browser
    // use, besides juce::AudioProcessor itself (wrapperType, bus channel counts,
    // updateHostDisplay). Message thread unless noted. Slot numbers: 0 or less is
    // A, anything greater is B. The slot functions take the state lock (and the
    // preset-info lock inside it) themselves; the editor never holds a processor
    // lock. Every change of a slot, key, baseline, dirty flag or the active slot
    // increments getStateChangeCounter().

    // The parameters, for attachments and listeners.
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }

    // Active slot (any thread).
    bool isStateA() const noexcept { return slots.isStateA(); }
    void selectSlotA();
    void selectSlotB();
    // Copies snapshot, key, dirty state and baseline of one slot into the other.
    bool copySlot (int fromSlot, int toSlot);

    // Preset keys ("Factory/Default", "User/Warm Drums"; empty until a preset was applied).
    juce::String getSlotPresetKey (int slot);
    std::array<juce::String, 2> getSlotPresetKeys(); // A and B, read under one lock
    // E.g. clearing a key whose file is gone: the plug-in's own correction, which
    // (unlike the slot and preset actions below) is not reported to the host.
    void setSlotPresetKey (int slot, const juce::String& key);

    // Modified state against the slot's baseline (any thread). Bit i of the mask
    // stands for ParamIds::tracked[i].
    bool isSlotDirty (int slot) const noexcept { return slots.isDirty (slot); }
    uint32_t getSlotDirtyMask (int slot) const noexcept { return slots.getDirtyMask (slot); }

    // Baselines: the live values become the slot's clean baseline; the stored
    // TRB1 blob; its 14 normalised values; whether the slot has one.
    void commitSlotBaseline (int slot);
    juce::MemoryBlock getSlotBaselineBlob (int slot);
    void getSlotBaselineValues (int slot, std::vector<float>& out);
    bool hasSlotBaseline (int slot);
    // Key (checked against the preset files, "Factory/Default" when unusable),
    // dirty state and baseline at once: the A/B menu's paste.
    void setSlotPresetAndBaseline (int slot, const juce::String& key, bool dirty, bool hasBaseline,
                                   const std::vector<float>& values);

    // Slot states for the A/B clipboard: the live state for the active slot,
    // the stored snapshot for the other; restoring applies it when the slot is
    // active ("Bypass" is never part of a slot).
    bool getSlotStateBlob (int slot, juce::MemoryBlock& out);
    bool restoreSlotFromBlob (int slot, const juce::MemoryBlock& blob);
    bool isValidStateBlob (const void* data, size_t size);

    // The values a slot was loaded or saved with (parameter ID to normalised value), for display.
    SlotParamValues extractSlotParamValues (int slot);

    // Preset actions on slots; false (nothing changed) without a preset manager
    // or when the preset does not load. Loading keeps "Bypass" and makes the
    // active slot take the key and a clean baseline; resetting gives a slot the
    // "Factory/Default" preset and changes the live values only when it is active.
    bool loadPresetIntoActiveSlot (const juce::String& key);
    bool resetSlotToDefaultPreset (int slot);

    // Increments with every slot, key, baseline, dirty or active-slot change (any thread).
    uint32_t getStateChangeCounter() const noexcept { return slots.getStateChangeCounter(); }

    // Preset folders and files; null only if the manager could not be created.
    PresetManager* getPresetManager() noexcept { return presetManager.get(); }

    // Output peak and gain reduction per channel, the update counter and the host
    // transport, for the LED meters (read with ui/kit/MeterReader, any thread).
    const MeterBlock& getMeterBlock() const noexcept { return meters; }

    // Developer tuning values of the clip engine: relaxed atomics, written one at
    // a time by the developer page, read by the audio thread once per sub-block.
    DeveloperValues& getDeveloperValues() noexcept { return dev; }

    // uiAdvPanelOpen, shortcutsFlags and deltaListen (atomics; see InterfaceFlags).
    InterfaceFlags& getInterfaceFlags() noexcept { return interfaceFlags; }

private:
    friend class ProcessorTestProbe;

    //==============================================================================
    // Parameter listener (any thread; no lock, no allocation).
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Brackets one of the editor's slot and preset actions (message thread). When
    // the action changed the slots, keys, baselines, modified markers or the active
    // slot (the slot store's change counter moved), an LV2 host is told that the
    // state it saves changed: its wrapper sends the state extension's notice, the
    // only thing that marks an LV2 host's session modified. The parameter values the
    // action loads carry no change gesture, so the wrapper does not count them as
    // the user's edit; this report stands for them too. Other formats' hosts hear
    // what they always heard (JUCE's VST3 wrapper would answer the report with setDirty).
    class UserStateChange
    {
    public:
        explicit UserStateChange (BrashivoreAudioProcessor& p) noexcept
            : processor (p), counterBefore (p.getStateChangeCounter()) {}
        ~UserStateChange();

    private:
        BrashivoreAudioProcessor& processor;
        const uint32_t counterBefore;

        JUCE_DECLARE_NON_COPYABLE (UserStateChange)
    };

    // Default preset (message thread).
    void applyDefaultPresetIfNeeded();

    // Latency publication and the poller's job.
    void publishLatency (int latency, uint64_t requestId = 0) noexcept;
    void clearLatencyRecord() noexcept;
    bool readLatencyRecord (uint64_t& generation, uint64_t& requestId, int& latency) const noexcept;
    void applyPublishedLatency();
    void publishLatencyAndSync();

    // Preparation and reset helpers (prepareToPlay / reset / audio thread).
    void resetDsp() noexcept;
    void resetChainStates (float rate) noexcept;
    void resetLookahead() noexcept;
    void setupClipModeFilters (float rate) noexcept;
    void resetClipModeState() noexcept;
    void resetAllDspState() noexcept;
    void resetDspStateKeepDelays() noexcept;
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

    // Block driver (audio thread).
    void noteAudioStarted() noexcept;
    void checkHostTransport() noexcept;
    void processSubBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void processNativeRate (juce::AudioBuffer<float>& buffer) noexcept;
    bool processOversampled (juce::AudioBuffer<float>& buffer, int factor) noexcept;
    void fadeOutBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void copyDryChannel (juce::AudioBuffer<float>& buffer, int channel) noexcept;
    void publishMeters (float peakLinL, float peakLinR, float grL, float grR) noexcept;
    void runFrontChain (juce::AudioBuffer<float>& buffer) noexcept;
    void recordBypassHistory (const juce::AudioBuffer<float>& buffer) noexcept;
    void meterFadedBlock (const juce::AudioBuffer<float>& buffer, float grL, float grR) noexcept;

    // Oversampling switch (audio thread).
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

    // The stages, as the block driver calls them (audio thread).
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
    // Sets the smoothers' targets; `jump` also moves them there at once.
    void setTargets (const MappedParameters& m, bool jump) noexcept;

    //==============================================================================
    // What the slot store asks of its owner (any thread).
    struct SlotStoreOwner : public SlotStore::Owner
    {
        explicit SlotStoreOwner (BrashivoreAudioProcessor& p) noexcept : processor (p) {}
        void requestPoll() noexcept override;
        void liveParametersReplaced() noexcept override;
        BrashivoreAudioProcessor& processor;
    };

    struct DefaultPresetTimer : public juce::Timer
    {
        explicit DefaultPresetTimer (BrashivoreAudioProcessor& p) : owner (p) {}
        void timerCallback() override;
        BrashivoreAudioProcessor& owner;
    };

    //==============================================================================
    // Held while an instance is destroyed away from the message thread (JUCE's
    // LV2 wrapper does that), so no timer callback runs during teardown.
    // Declared first so it is released last.
    std::unique_ptr<juce::MessageManagerLock> destructionLock;

    // Host bypass history: the dry input delayed by the reported latency.
    juce::AudioBuffer<float> bypassRing;
    int bypassWritePos = 0;
    bool bypassRingHasSound = false;

    juce::AudioProcessorValueTreeState apvts;

    SlotStoreOwner slotStoreOwner { *this };
    SlotStore slots { apvts, slotStoreOwner };
    InterfaceFlags interfaceFlags;

    std::unique_ptr<PresetManager> presetManager;

    // Read and written under the state lock.
    bool hostStateRestored = false;
    // The default preset was dealt with: applied, or cancelled by a host restore
    // or by a parameter value the host chose before it (any thread).
    std::atomic<bool> defaultPresetChecked { false };
    HostChoiceWatch hostChoices;
    // Set while the poller puts "Oversampling" back in line: a change of the processor's own.
    std::atomic<bool> resyncingOversampling { false };
    // The default-preset timer waits for the first block after a preparation
    // (the host has then delivered what it chose before it), at most a grace time.
    std::atomic<bool> audioSincePreparation { false };
    std::atomic<uint32_t> preparedAtMs { 0 };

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

    DefaultPresetTimer defaultPresetTimer { *this };

    // The signal chain (set up by prepareToPlay, run by the audio thread).
    SignalChain chain;

    MeterBlock meters;
    DeveloperValues dev;

    // Raw parameter values in tracked order, read once per sub-block.
    std::array<std::atomic<float>*, numTracked> rawParams {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrashivoreAudioProcessor)
};
