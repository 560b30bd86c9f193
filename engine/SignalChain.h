#pragma once

#include <juce_dsp/juce_dsp.h>

#include "engine/dsp/CeilingLimiter.h"
#include "engine/dsp/ClipperStage.h"
#include "engine/dsp/DeltaListen.h"
#include "engine/dsp/DeveloperValues.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/OutputMixer.h"
#include "engine/dsp/PolyphaseOversampler.h"
#include "engine/dsp/RecoveryRamp.h"
#include "engine/dsp/SafetyLimiter.h"
#include "engine/dsp/StuckSignalDetector.h"
#include "engine/dsp/TptFilter.h"
#include "engine/dsp/WholeSampleDelay.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Durations of the chain, in seconds. Ramp lengths are formed from the
// single-precision constant multiplied in double (see LinearSmoother).
namespace ChainTimes
{
constexpr float smootherRamp = 0.03f;
constexpr float deltaRamp = 0.01f;
constexpr double recoveryRamp = 0.008;
constexpr double faultFade = 0.005;
constexpr double switchFade = 0.015;
constexpr double lookahead = 0.002;
constexpr double limiterRelease = 0.02;
constexpr int minLookahead = 13;
constexpr int minSubBlock = 8192;
constexpr int maxOversampledRate = 192000;
} // namespace ChainTimes

// Phase of an oversampling switch.
enum class SwitchState
{
    steady,
    fadingOut,
    atSwitchPoint,
    fadingIn
};

// Oversampling switch state (audio thread only).
struct OversamplingSwitchState
{
    SwitchState switchState = SwitchState::steady;
    bool switchPending = false;
    int switchTarget = 0;
    int switchPrevious = 0;
    uint64_t switchRequestId = 0;
    uint64_t switchPublishedId = 0;
    int switchFadeLength = 1;
    int switchFadeRemaining = 0;
    int switchTimeout = 0;
    float switchGain = 1.0f;
};

// All state of the running chain. The processor's preparation code sizes it;
// the block driver and the stages use it on the audio thread.
struct SignalChain
{
    using Oversampler = PolyphaseOversampler;
    using Svf = TptFilter;

    double chainSampleRate = 44100.0;
    int preparedChannels = 1;
    int maxSubBlock = 0;

    std::unique_ptr<Oversampler> oversampler2x, oversampler4x;
    int oversamplingChoice = 0;
    int oversamplingFactor = 1;
    int maxOversamplingLatency = 0;
    int oversamplingLatency = 0;
    int lookaheadLength = ChainTimes::minLookahead;
    int chainLatency = 0;
    int maxDelay = 0;
    OversamplingSwitchState sw;

    std::array<WholeSampleDelay, 2> alignDelay; // HQ's latency brought up to ULTRA's

    // Parameter smoothers.
    LinearSmoother inputGain, outputGain, ceiling, drive, midGain, sideGain, msPost,
        hpfFreq, lpfFreq, hpfOn, lpfOn, bypassMix;

    // Cached conversions: last raw value read and its converted value.
    struct CachedConversion
    {
        float raw = std::numeric_limits<float>::quiet_NaN();
        float value = 0.0f;
    };
    CachedConversion inputConv, outputConv, ceilingConv, midConv, sideConv, driveConv;

    int clipMode = 0;
    bool dualMono = false;

    // Output filters: one state-variable filter per channel for each.
    std::array<Svf, 2> highPass, lowPass;
    float hpfCutoff = -1.0f, lpfCutoff = -1.0f;

    // Scratch, sized by prepareToPlay.
    juce::AudioBuffer<float> dryBuffer;
    std::vector<float> ceilingArr, driveArr, compensationArr, msWeightArr, midArr, sideArr, outputGainArr;
    std::vector<float> switchGainArr;

    ClipperStage clipper;
    DeveloperSnapshot devSnapshot; // taken once per sub-block
    CeilingLimiter ceilingLimiter;
    SafetyLimiter safetyLimiter;
    StuckSignalDetector stuckDetector;
    RecoveryRamp recovery;
    DeltaListen delta;
    OutputMixer mixer;

    float clipperGrDbL = 0.0f, clipperGrDbR = 0.0f;

    // Counts full chain resets (transport start, host reset); read by tests and diagnostics.
    uint32_t dspResetCount = 0;

    // Transport watch.
    int transportCheckCounter = 1;
    std::atomic<bool> resetOnPlayArmed { true };
    bool lastIsRealtime = true;
};
