// Preparation, release and the family of chain resets.
#include "engine/BrashivoreAudioProcessor.h"

namespace
{
using Oversampler = SignalChain::Oversampler;

// Each stage doubles the rate, so callers pass 1 stage for 2x and 2 for 4x. The object must be
// initialised with the largest block before it is reset or asked for its latency.
std::unique_ptr<Oversampler> makeOversampler (int channels, int stages, int maxBlock)
{
    auto os = std::make_unique<Oversampler> (channels, stages);
    os->initProcessing (maxBlock);
    os->reset();
    return os;
}

// Rounds to whole samples because the host latency and the delay lines count in integers. A
// missing oversampler counts as 0, so this also works before the first preparation.
int roundedLatency (const std::unique_ptr<Oversampler>& os)
{
    return os != nullptr ? (int) std::lround (os->getLatencyInSamples()) : 0;
}
} // namespace

// Halves the wanted factor until the oversampled rate fits the limit of 192000. Choice 2 gives 4
// at 48 kHz (exactly 192000), 2 at 96 kHz and 1 at 192 kHz. The negated comparison also catches a
// NaN rate. Needs chainSampleRate to be set first.
int BrashivoreAudioProcessor::factorForChoice (int choice) const noexcept
{
    const double rate = chain.chainSampleRate;
    if (choice <= 0 || ! (rate > 0.0))
        return 1;
    int factor = choice == 1 ? 2 : 4;
    while (factor >= 2 && (double) factor * rate > (double) ChainTimes::maxOversampledRate)
        factor /= 2;
    return factor;
}

int BrashivoreAudioProcessor::oversamplerLatencyForFactor (int factor) const noexcept
{
    if (factor == 2)
        return roundedLatency (chain.oversampler2x);
    if (factor == 4)
        return roundedLatency (chain.oversampler4x);
    return 0;
}

// Every choice but 0 gets the same latency, that of the slowest oversampler usable at this rate
// plus the lookahead. Moving between choices 1 and 2 therefore leaves the reported latency
// unchanged, and alignDelay makes up the difference. Choice 0 uses no lookahead.
int BrashivoreAudioProcessor::chainLatencyOf (int choice) const noexcept
{
    return choice == 0 ? 0 : chain.lookaheadLength + chain.maxOversamplingLatency;
}

void BrashivoreAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock sl (slots.getStateLock());
    auto& c = chain;

    // While the default preset is still undecided, each preparation restarts the wait with a new
    // time stamp and a cleared audio flag. Once parameterChanged has recorded a host choice, none
    // of this runs.
    if (! defaultPresetChecked.load())
    {
        audioSincePreparation.store (false);
        preparedAtMs.store (juce::Time::getMillisecondCounter());
        defaultPresetTimer.startTimer (1);
    }

    prepared.store (false);
    // fetch_add returns the old value, so adding 1 makes both counters equal: from 4, both become
    // 5. releaseResources raises only prepareGeneration, which leaves them different until the
    // next preparation.
    activeGeneration.store (prepareGeneration.fetch_add (1) + 1);
    oversamplingSwitchActive.store (true);
    poller.clearPending();

    slots.captureSnapshotsIfUninitialised();

    // Everything the chain computes from the rate uses the 44.1 kHz fallback when
    // the host gives none; JUCE's filters would compute NaN from a rate of 0.
    const double rate = effectiveRate (sampleRate);
    c.chainSampleRate = rate;
    c.preparedChannels = juce::jmax (1, getTotalNumOutputChannels());
    // A host block of 512 still gives 8192; one of 16384 is kept.
    c.maxSubBlock = juce::jmax (ChainTimes::minSubBlock, maximumExpectedSamplesPerBlock);

    // Both oversamplers are built whatever the current choice, so a later switch finds either one
    // ready.
    c.oversampler2x = makeOversampler (c.preparedChannels, 1, c.maxSubBlock);
    c.oversampler4x = makeOversampler (c.preparedChannels, 2, c.maxSubBlock);
    c.oversamplingChoice = juce::jlimit (0, 2, (int) rawValue (ParamIds::idxOversampling));
    c.oversamplingFactor = factorForChoice (c.oversamplingChoice);
    // Chosen by rate alone, not by the current choice, so delays sized from it fit after any
    // switch. 48 kHz takes the 4x latency, 96 kHz the 2x latency and 192 kHz takes 0.
    if (4.0 * rate <= ChainTimes::maxOversampledRate)
        c.maxOversamplingLatency = roundedLatency (c.oversampler4x);
    else if (2.0 * rate <= ChainTimes::maxOversampledRate)
        c.maxOversamplingLatency = roundedLatency (c.oversampler2x);
    else
        c.maxOversamplingLatency = 0;

    // Must come before the latency and delay sums below, because it sets lookaheadLength.
    prepareLimiters (rate);

    c.oversamplingLatency = oversamplerLatencyForFactor (c.oversamplingFactor);
    c.chainLatency = chainLatencyOf (c.oversamplingChoice);
    latencyTarget.store (c.chainLatency);
    setLatencySamples (c.chainLatency);
    reportedLatency.store (c.chainLatency);

    c.sw = {};
    c.sw.switchTarget = c.sw.switchPrevious = c.oversamplingChoice;
    c.sw.switchFadeLength = juce::jmax (1, (int) std::lround (ChainTimes::switchFade * rate));
    oversamplingSyncRequested.store (false);

    // Leaves 8 samples beyond the longest latency: with 13 of lookahead and no oversampling
    // latency this is 21. The mix stages and the stuck detector are sized from it, so it has to be
    // final before they are prepared.
    c.maxDelay = juce::jmax (0, c.maxOversamplingLatency + c.lookaheadLength + 8);
    const juce::dsp::ProcessSpec monoSpec { rate, (juce::uint32) juce::jmax (1, c.maxSubBlock), 1 };
    for (auto& d : c.alignDelay)
        d.prepare (juce::jmax (1, c.maxDelay));
    prepareMixStages (sampleRate, rate);

    // Also loads clipMode, which prepareClipper needs further down.
    prepareSmoothers (sampleRate);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        c.highPass[ch].prepare (monoSpec);
        c.highPass[ch].setType (juce::dsp::StateVariableTPTFilterType::highpass);
        c.highPass[ch].setResonance (0.707f);
        c.lowPass[ch].prepare (monoSpec);
        c.lowPass[ch].setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        c.lowPass[ch].setResonance (0.707f);
    }
    // No real cutoff is -1, so a value cached at an earlier rate cannot pass for the current one.
    c.hpfCutoff = c.lpfCutoff = -1.0f;
    updateFilterCutoffs (true);

    prepareClipper (rate);

    if (c.dryBuffer.getNumChannels() != c.preparedChannels || c.dryBuffer.getNumSamples() != c.maxSubBlock)
        c.dryBuffer.setSize (c.preparedChannels, c.maxSubBlock);
    for (auto* arr : { &c.ceilingArr, &c.driveArr, &c.compensationArr, &c.msWeightArr, &c.midArr, &c.sideArr,
                       &c.outputGainArr, &c.switchGainArr })
        arr->assign ((size_t) c.maxSubBlock, 0.0f);

    meters.rest();
    c.clipperGrDbL = c.clipperGrDbR = 0.0f;
    prepareGuard (sampleRate);

    c.transportCheckCounter = 1;
    c.resetOnPlayArmed.store (true);
    prepared.store (true);
    oversamplingSwitchActive.store (false);

    const int ringChannels = juce::jmax (1, getTotalNumInputChannels());
    // A delay of N samples needs N + 1 slots, the current sample and N older ones. The ring
    // follows the input channel count, unlike dryBuffer, which follows the outputs.
    const int ringLength = c.maxOversamplingLatency + c.lookaheadLength + 1;
    if (bypassRing.getNumChannels() != ringChannels || bypassRing.getNumSamples() != ringLength)
    {
        bypassRing.setSize (ringChannels, ringLength);
        bypassRing.clear();
        bypassRingHasSound = false;
    }
    else if (bypassRingHasSound)
    {
        bypassRing.clear();
        bypassRingHasSound = false;
    }
    bypassWritePos = 0;
}

void BrashivoreAudioProcessor::prepareSmoothers (double hostRate)
{
    auto& c = chain;
    // These ramps take the host's own rate: without one they are 0 and values jump.
    const int ramp = LinearSmoother::rampSamples (hostRate, ChainTimes::smootherRamp);
    for (auto* s : { &c.inputGain, &c.outputGain, &c.ceiling, &c.drive, &c.midGain, &c.sideGain, &c.msPost,
                     &c.hpfFreq, &c.lpfFreq, &c.hpfOn, &c.lpfOn, &c.bypassMix })
        s->setRampLength (ramp);

    // An empty cache holds a NaN raw value, which equals nothing, so the first read converts
    // again.
    for (auto* conv : { &c.inputConv, &c.outputConv, &c.ceilingConv, &c.midConv, &c.sideConv, &c.driveConv })
        *conv = {};

    const auto t = mapParameters();
    setTargets (t, true);
    c.clipMode = t.clipMode;
    c.safetyLimiter.prepare (hostRate, c.chainSampleRate, t.safeLimiterMode);
}

// Abandons any switch in progress and returns to the choice that is running. Buffers, oversamplers
// and delay lines stay allocated; prepareToPlay replaces or resizes them.
void BrashivoreAudioProcessor::releaseResources()
{
    auto& c = chain;
    prepared.store (false);
    prepareGeneration.fetch_add (1);
    oversamplingResetRequested.store (false);
    c.sw.switchTarget = c.sw.switchPrevious = c.oversamplingChoice;
    c.sw.switchRequestId = c.sw.switchPublishedId = 0;
    c.sw.switchFadeRemaining = c.sw.switchTimeout = 0;
    c.sw.switchState = SwitchState::steady;
    c.sw.switchPending = false;
    c.sw.switchGain = 1.0f;
    oversamplingSwitchActive.store (false);
    clearLatencyRecord();
    poller.clearPending();
}

void BrashivoreAudioProcessor::reset()
{
    if (bypassRingHasSound)
    {
        bypassRing.clear();
        bypassRingHasSound = false;
    }
    bypassWritePos = 0;

    if (prepared.load())
    {
        resetDsp();
        // The chain has just been cleared, so the reset armed for the next transport start is no
        // longer needed.
        chain.resetOnPlayArmed.store (false);
    }
}

// The full reset: unlike the fault and stuck resets it clears both oversamplers, and it puts the
// recovery ramp at rest instead of arming a fade-in. The clipper gets the oversampled rate, for
// example 4 x 48000 = 192000.
void BrashivoreAudioProcessor::resetDsp() noexcept
{
    auto& c = chain;
    ++c.dspResetCount;
    resetChainStates ((float) (c.chainSampleRate * juce::jmax (1, c.oversamplingFactor)));
    for (auto* os : { c.oversampler2x.get(), c.oversampler4x.get() })
        if (os != nullptr)
            os->reset();
    clearDelayLines();
    restRecoveryRamp();
}

// After a fault: the chain and the running oversampler start clean, the delay
// lines are cleared and the output fades back in.
void BrashivoreAudioProcessor::resetAllDspState() noexcept
{
    resetDspStateKeepDelays();
    clearDelayLines();
    armRecoveryRamp();
}

// After a stuck chain: as above, but the dry delays keep their history.
void BrashivoreAudioProcessor::resetDspStateKeepDelays() noexcept
{
    auto& c = chain;
    resetChainStates ((float) (c.chainSampleRate * juce::jmax (1, c.oversamplingFactor)));
    // Only the oversampler in use is reset. A factor of 1 selects none, and the idle one keeps its
    // state.
    if (auto* os = c.oversamplingFactor == 2 ? c.oversampler2x.get() : c.oversamplingFactor == 4 ? c.oversampler4x.get() : nullptr)
        os->reset();
    resetStuckDetector();
}
