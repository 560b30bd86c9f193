// Glue between the block driver and the chain's stage units.
#include "engine/BrashivoreAudioProcessor.h"
#include "engine/dsp/HardCeiling.h"
#include "engine/dsp/SignalSanitiser.h"

#include <cmath>

// The limiter works out its lookahead from the rate, so the length can be read back only after
// prepare.
void BrashivoreAudioProcessor::prepareLimiters (double rate)
{
    chain.ceilingLimiter.prepare (rate);
    chain.lookaheadLength = chain.ceilingLimiter.getLookaheadLength();
}

// Needs maxDelay and maxSubBlock to be final, since both stages are sized from them.
void BrashivoreAudioProcessor::prepareMixStages (double hostRate, double)
{
    auto& c = chain;
    c.delta.prepare (hostRate, c.maxDelay, c.maxSubBlock);
    // Starts the ramp at the listen switch's present setting, so preparing with it on does not
    // begin with a fade.
    c.delta.setRampToCurrent (interfaceFlags.deltaListen.load (std::memory_order_relaxed));
    c.mixer.prepare (hostRate, c.maxDelay, c.maxSubBlock);
}
void BrashivoreAudioProcessor::prepareClipper (double rate)
{
    // The clipper runs inside the oversampled section, so its rate is the chain rate times the
    // factor: 96000 at 2x gives 192000.
    chain.clipper.prepare ((float) (rate * chain.oversamplingFactor), chain.clipMode);
}
void BrashivoreAudioProcessor::prepareGuard (double hostRate)
{
    // The detector allows for the chain's delay between dry input and output.
    chain.stuckDetector.prepare (hostRate, chain.maxDelay);
    chain.recovery.prepare (hostRate);
}

// Clears the alignment delays and the dry histories of the delta and mix stages. The bypass ring
// is separate and is cleared by reset and prepareToPlay.
void BrashivoreAudioProcessor::clearDelayLines() noexcept
{
    for (auto& d : chain.alignDelay)
        d.reset();
    chain.delta.reset();
    chain.mixer.reset();
}

void BrashivoreAudioProcessor::restRecoveryRamp() noexcept { chain.recovery.reset(); }
void BrashivoreAudioProcessor::armRecoveryRamp() noexcept { chain.recovery.arm(); }
void BrashivoreAudioProcessor::resetStuckDetector() noexcept { chain.stuckDetector.reset(); }
void BrashivoreAudioProcessor::updateSafeLimiterMode (int mode) noexcept
{
    chain.safetyLimiter.update (mode, chain.chainSampleRate);
}

// The part shared by every kind of reset. Oversamplers, delay lines and the recovery ramp are left
// to the callers, because they treat them differently. The rate is the oversampled one, held to at
// least 1 so the clipper never computes with 0.
void BrashivoreAudioProcessor::resetChainStates (float rate) noexcept
{
    chain.clipperGrDbL = chain.clipperGrDbR = 0.0f;
    resetStuckDetector();
    resetLookahead();
    chain.safetyLimiter.reset();
    for (auto& f : chain.highPass)
        f.reset();
    for (auto& f : chain.lowPass)
        f.reset();
    chain.clipper.reset (juce::jmax (rate, 1.0f)); // ends with the mode filter setup
}

void BrashivoreAudioProcessor::resetLookahead() noexcept
{
    chain.ceilingLimiter.reset();
}
void BrashivoreAudioProcessor::setupClipModeFilters (float rate) noexcept
{
    chain.clipper.setupModeFilters (rate);
}

// The mode is handed over first so that the state cleared is that of the new mode. The caller must
// have updated chain.clipMode before this.
void BrashivoreAudioProcessor::resetClipModeState() noexcept
{
    chain.clipper.setClipMode (chain.clipMode);
    chain.clipper.resetModeState();
}

bool BrashivoreAudioProcessor::sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept
{
    return SignalSanitiser::process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

// The channels are at the oversampled rate while the control arrays hold one value per host
// sample, which is why both the factor and the host length are passed. The gain reduction is
// stored for runCeilingStage to add to.
void BrashivoreAudioProcessor::runClipStage (float* const* channels, int numChannels, int factor, int hostLength, float clipRate) noexcept
{
    auto& c = chain;
    c.clipper.process (channels, numChannels, factor, hostLength, clipRate, c.ceilingArr.data(), c.driveArr.data(),
                       c.compensationArr.data(), c.dualMono, c.devSnapshot);
    c.clipperGrDbL = c.clipper.getGainReductionDbL();
    c.clipperGrDbR = c.clipper.getGainReductionDbR();
}
// Must follow runClipStage in the same block, since it adds its own reduction to the clipper's
// figures. Mono passes null for the right channel and the mid/side arrays.
void BrashivoreAudioProcessor::runCeilingStage (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& c = chain;
    const int n = buffer.getNumSamples();
    const bool stereo = buffer.getNumChannels() > 1;
    float* left = buffer.getWritePointer (0);
    float* right = stereo ? buffer.getWritePointer (1) : nullptr;
    const float* weight = stereo ? c.msWeightArr.data() : nullptr;
    const float* mid = stereo ? c.midArr.data() : nullptr;
    const float* side = stereo ? c.sideArr.data() : nullptr;

    // Tests the choice, not the factor. At 192 kHz choice 1 runs with a factor of 1 but still
    // reports the lookahead as latency, so it has to take the limiter path. Choice 0 reports no
    // latency and clips directly, leaving the meter values as the clipper set them.
    if (c.oversamplingChoice == 0)
    {
        HardCeiling::process (left, right, n, c.ceilingArr.data(), weight, mid, side, c.outputGainArr.data());
        return;
    }

    float minGainL = 1.0f, minGainR = 1.0f;
    c.ceilingLimiter.process (left, right, n, c.ceilingArr.data(), weight, mid, side, c.outputGainArr.data(), c.dualMono,
                              minGainL, minGainR);
    if (n > 0)
    {
        // Adds the limiter's lowest gain in decibels: -3 dB with a gain of 0.5 becomes about -9
        // dB. A gain of 0 gives minus infinity, which the floor replaces with a finite value.
        const auto fold = [] (float grDb, float gain) { return juce::jmax (grDb + 20.0f * std::log10 (gain), Decibels::gainReductionFloorDb); };
        c.clipperGrDbL = fold (c.clipperGrDbL, minGainL);
        c.clipperGrDbR = stereo ? fold (c.clipperGrDbR, minGainR) : c.clipperGrDbL;
    }
}

void BrashivoreAudioProcessor::applySafeLimiter (juce::AudioBuffer<float>& buffer) noexcept
{
    chain.safetyLimiter.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}
bool BrashivoreAudioProcessor::detectStuckSignal (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& c = chain;
    const int channels = buffer.getNumChannels();
    // Detection is off in offline rendering, in bypass and during an oversampling switch, where
    // output and dry input may differ for good reason. The detector is still called then, with
    // active false.
    const bool active = ! isNonRealtime() && rawValue (ParamIds::idxBypass) <= 0.5f
                        && ! oversamplingSwitchActive.load (std::memory_order_relaxed) && c.sw.switchState == SwitchState::steady
                        && c.dryBuffer.getNumChannels() >= channels;
    const bool stuck = c.stuckDetector.process (buffer.getArrayOfReadPointers(), c.dryBuffer.getArrayOfReadPointers(), channels,
                                                buffer.getNumSamples(), c.ceilingArr.data(), active, c.outputGainArr.data());
    // The dry delays keep their history, so the dry signal stays continuous and aligned after the
    // reset.
    if (stuck)
        resetDspStateKeepDelays();
    return stuck;
}

// Dry signal delayed to line up with the processed output.
static int alignedDryDelay (const SignalChain& c) noexcept
{
    // Held between 0 and maxDelay, the length the delay lines were prepared for. With choice 0 the
    // chain latency is 0 and the dry signal is not delayed.
    return juce::jmin (juce::jmax (0, c.maxDelay), juce::jmax (0, c.chainLatency));
}

// The switch is passed in rather than tested here, so the stage also runs with listening off and
// can ramp between the two states.
void BrashivoreAudioProcessor::applyDeltaListen (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& c = chain;
    c.delta.process (buffer.getArrayOfWritePointers(), c.dryBuffer.getArrayOfReadPointers(), buffer.getNumChannels(),
                     buffer.getNumSamples(), alignedDryDelay (c), interfaceFlags.deltaListen.load (std::memory_order_relaxed));
}

void BrashivoreAudioProcessor::applyRecoveryFade (juce::AudioBuffer<float>& buffer, bool trigger) noexcept
{
    chain.recovery.apply (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), trigger,
                          buffer.hasBeenCleared(), chain.chainSampleRate);
}

bool BrashivoreAudioProcessor::mixDryWetAndMeter (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& c = chain;
    const int n = buffer.getNumSamples();
    if (c.sw.switchState == SwitchState::steady)
    {
        // No switch in progress: the first call settles the gain at 1, and
        // every later one returns 1 without changing anything.
        if (n > 0)
            c.switchGainArr[0] = oversamplingSwitchGain();
        // The first entry was set above, so only n - 1 are filled. An empty block gives a count of
        // 0 and writes nothing.
        std::fill_n (c.switchGainArr.data() + 1, juce::jmax (0, n - 1), 1.0f);
    }
    else
    {
        // Each call moves the switch on by one sample, so it must be made exactly once per sample
        // and in order.
        for (int i = 0; i < n; ++i)
            c.switchGainArr[(size_t) i] = oversamplingSwitchGain();
    }

    float peakL = 0.0f, peakR = 0.0f;
    const bool fault = c.mixer.process (buffer.getArrayOfWritePointers(), c.dryBuffer.getArrayOfReadPointers(),
                                        buffer.getNumChannels(), n, alignedDryDelay (c), c.bypassMix,
                                        c.switchGainArr.data(), peakL, peakR);
    // The reduction figures are complete only once the clip and ceiling stages have both run.
    // Meters are published even when the mixer finds a fault, which the caller learns from the
    // return value.
    publishMeters (peakL, peakR, c.clipperGrDbL, c.clipperGrDbR);
    return fault;
}
