// Glue between the block driver and the chain's stage units.
#include "engine/BrashivoreAudioProcessor.h"
#include "engine/HardCeiling.h"

#include <cmath>

void BrashivoreAudioProcessor::prepareLimiters (double rate)
{
    chain.ceilingLimiter.prepare (rate);
    chain.lookaheadLength = chain.ceilingLimiter.getLookaheadLength();
}

void BrashivoreAudioProcessor::prepareMixStages (double, double) {}
void BrashivoreAudioProcessor::prepareClipper (double rate)
{
    chain.clipper.prepare ((float) (rate * chain.oversamplingFactor), chain.clipMode);
}
void BrashivoreAudioProcessor::prepareGuard (double) {}

void BrashivoreAudioProcessor::clearDelayLines() noexcept
{
    for (auto& d : chain.alignDelay)
        d.reset();
}

void BrashivoreAudioProcessor::restRecoveryRamp() noexcept {}
void BrashivoreAudioProcessor::armRecoveryRamp() noexcept {}
void BrashivoreAudioProcessor::resetStuckDetector() noexcept {}
void BrashivoreAudioProcessor::updateSafeLimiterMode (int mode) noexcept
{
    chain.safetyLimiter.update (mode, chain.chainSampleRate);
}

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

void BrashivoreAudioProcessor::resetClipModeState() noexcept
{
    chain.clipper.setClipMode (chain.clipMode);
    chain.clipper.resetModeState();
}

bool BrashivoreAudioProcessor::sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept
{
    bool replaced = false;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* d = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! (std::abs (d[i]) <= 64.0f))
            {
                d[i] = 0.0f;
                replaced = true;
            }
    }
    return replaced;
}

void BrashivoreAudioProcessor::runClipStage (float* const* channels, int numChannels, int factor, int hostLength, float clipRate) noexcept
{
    auto& c = chain;
    c.clipper.process (channels, numChannels, factor, hostLength, clipRate, c.ceilingArr.data(), c.driveArr.data(),
                       c.compensationArr.data(), c.dualMono, c.devSnapshot);
    c.clipperGrDbL = c.clipper.getGainReductionDbL();
    c.clipperGrDbR = c.clipper.getGainReductionDbR();
}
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
        const auto fold = [] (float grDb, float gain) { return juce::jmax (grDb + 20.0f * std::log10 (gain), -60.0f); };
        c.clipperGrDbL = fold (c.clipperGrDbL, minGainL);
        c.clipperGrDbR = stereo ? fold (c.clipperGrDbR, minGainR) : c.clipperGrDbL;
    }
}

void BrashivoreAudioProcessor::applySafeLimiter (juce::AudioBuffer<float>& buffer) noexcept
{
    chain.safetyLimiter.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}
bool BrashivoreAudioProcessor::detectStuckSignal (juce::AudioBuffer<float>&) noexcept { return false; }
void BrashivoreAudioProcessor::applyDeltaListen (juce::AudioBuffer<float>&) noexcept {}
void BrashivoreAudioProcessor::applyRecoveryFade (juce::AudioBuffer<float>&, bool) noexcept {}

bool BrashivoreAudioProcessor::mixDryWetAndMeter (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    for (int i = 0; i < n; ++i)
    {
        const float g = oversamplingSwitchGain();
        for (int ch = 0; ch < channels; ++ch)
            buffer.getWritePointer (ch)[i] *= g;
    }
    meterFadedBlock (buffer, chain.clipperGrDbL, chain.clipperGrDbR);
    return false;
}
