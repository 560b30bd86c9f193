// Glue between the block driver and the chain's stage units.
#include "engine/BrashivoreAudioProcessor.h"

#include <cmath>

void BrashivoreAudioProcessor::prepareLimiters (double rate)
{
    chain.lookaheadLength = juce::jmax (ChainTimes::minLookahead, (int) std::ceil (ChainTimes::lookahead * rate));
}

void BrashivoreAudioProcessor::prepareMixStages (double, double) {}
void BrashivoreAudioProcessor::prepareClipper (double) {}
void BrashivoreAudioProcessor::prepareGuard (double) {}

void BrashivoreAudioProcessor::clearDelayLines() noexcept
{
    for (auto& d : chain.alignDelay)
        d.reset();
}

void BrashivoreAudioProcessor::restRecoveryRamp() noexcept {}
void BrashivoreAudioProcessor::armRecoveryRamp() noexcept {}
void BrashivoreAudioProcessor::resetStuckDetector() noexcept {}
void BrashivoreAudioProcessor::updateSafeLimiterMode (int) noexcept {}

void BrashivoreAudioProcessor::resetChainStates (float rate) noexcept
{
    chain.clipperGrDbL = chain.clipperGrDbR = 0.0f;
    resetLookahead();
    for (auto& f : chain.highPass)
        f.reset();
    for (auto& f : chain.lowPass)
        f.reset();
    setupClipModeFilters (juce::jmax (rate, 1.0f));
}

void BrashivoreAudioProcessor::resetLookahead() noexcept {}
void BrashivoreAudioProcessor::setupClipModeFilters (float) noexcept {}
void BrashivoreAudioProcessor::resetClipModeState() noexcept {}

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

void BrashivoreAudioProcessor::runClipStage (float* const*, int, int, int, float) noexcept {}
void BrashivoreAudioProcessor::runCeilingStage (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& c = chain;
    const int n = buffer.getNumSamples();
    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
    {
        auto* d = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            d[i] = juce::jlimit (-c.ceilingArr[(size_t) i], c.ceilingArr[(size_t) i], d[i]) * c.outputGainArr[(size_t) i];
    }
}
void BrashivoreAudioProcessor::applySafeLimiter (juce::AudioBuffer<float>&) noexcept {}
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
