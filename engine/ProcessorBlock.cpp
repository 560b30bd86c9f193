// The audio thread's entry: bypass history, sub-blocks, parameter mapping and
// the front of the chain. Nothing here locks, allocates or throws.
#include "engine/BrashivoreAudioProcessor.h"

#include <cmath>

namespace
{
// One over the square root of two. It is applied once when encoding to mid/side and once when
// decoding, so with both gains at 1 the round trip gives back the input: (l + r) * 0.5 + (l - r) *
// 0.5 = l.
constexpr float msScale = 0.70710677f;

// At or below the silence threshold the result is an exact zero, not a tiny gain, so a fader at
// the bottom truly mutes. Above it, -20 dB gives 0.1 and 0 dB gives 1.
float dbToGain (float db) { return db <= Decibels::silenceDb ? 0.0f : std::pow (10.0f, db / 20.0f); }

// Two straight lines that meet at 50 %, giving finer control in the lower half: 50 maps to 0.25,
// 75 to 0.25 * 1.5 + 0.25 = 0.625 and 100 to 1. Changing one slope without the other opens a jump
// at the middle.
float mapDrive (float value)
{
    const float d = juce::jlimit (0.0f, 1.0f, value / 100.0f);
    return d <= 0.5f ? d * 0.5f : (d - 0.5f) * 1.5f + 0.25f;
}

// Converts only when the raw value moved, so exponentials stay off the hot path.
template <typename Fn>
float cached (SignalChain::CachedConversion& c, float raw, Fn&& convert)
{
    // Written as a negated equality so that a NaN on either side counts as moved and converts
    // again, instead of leaving an old value in place.
    if (! (raw == c.raw))
    {
        c.raw = raw;
        c.value = convert (raw);
    }
    return c.value;
}
} // namespace

// The index must lie inside rawParams, as it is not checked here. A parameter that was not found
// reads as 0. Relaxed loads are enough because the values are read one by one, with no order
// needed between them.
float BrashivoreAudioProcessor::rawValue (int trackedIndex) const noexcept
{
    auto* p = rawParams[(size_t) trackedIndex];
    return p != nullptr ? p->load (std::memory_order_relaxed) : 0.0f;
}

// Turns the raw host values into what the chain works with: gains, clamped frequencies and 0/1
// weights. The switches become floats so that setTargets() can ramp them like gains and a toggle
// crossfades instead of clicking.
BrashivoreAudioProcessor::MappedParameters BrashivoreAudioProcessor::mapParameters() noexcept
{
    using namespace ParamIds;
    auto& c = chain;
    const double rate = c.chainSampleRate;
    MappedParameters m;

    m.inputGain = cached (c.inputConv, rawValue (idxInput), dbToGain);
    m.outputGain = cached (c.outputConv, rawValue (idxOutput), dbToGain);
    // The small offset puts the ceiling just under the displayed value: 0 dB becomes about
    // 0.9999885, so a signal held at the ceiling stays below full scale.
    m.ceiling = cached (c.ceilingConv, rawValue (idxCeiling), [] (float db) { return dbToGain (db - 0.0001f); });
    m.drive = cached (c.driveConv, rawValue (idxDrive), mapDrive);
    // Mid and side have their own mute point at -60.5 dB, so a setting of -60 dB still passes a
    // gain of 0.001 unless the general silence threshold lies higher.
    const auto midSideGain = [] (float db) { return db <= -60.5f ? 0.0f : dbToGain (db); };
    m.midGain = cached (c.midConv, rawValue (idxMidVolume), midSideGain);
    m.sideGain = cached (c.sideConv, rawValue (idxSideVolume), midSideGain);
    m.msPost = rawValue (idxMsPostClip) > 0.5f ? 1.0f : 0.0f;

    m.hpfFreq = juce::jlimit (0.0f, 500.0f, rawValue (idxOutputHpf));
    // The threshold sits a hair under 5 Hz so that rounding in the parameter mapping cannot switch
    // the filter off at exactly 5 Hz. Lower values mean off.
    m.hpfOn = m.hpfFreq >= 4.999f ? 1.0f : 0.0f;
    m.lpfFreq = juce::jlimit (5.0f, 20000.0f, rawValue (idxOutputLpf));
    // The low-pass counts as off once it reaches the highest usable cutoff, less half a hertz for
    // rounding. At 48 kHz, 0.45 * rate is 21600, so the 20000 cap applies and the limit is
    // 19999.5; at 44.1 kHz it is 19844.5.
    const float lpfLimit = (float) juce::jmin (juce::jmax (0.45 * rate, 20.0), 20000.0) - 0.5f;
    m.lpfOn = m.lpfFreq < lpfLimit ? 1.0f : 0.0f;

    m.clipMode = ClipModes::clamp ((int) std::round (rawValue (idxClipMode)));
    // Inverted on purpose: the value is the share of processed signal, so an engaged bypass gives
    // 0.
    m.bypassMix = rawValue (idxBypass) > 0.5f ? 0.0f : 1.0f;
    m.safeLimiterMode = (int) rawValue (idxSafeLimiterMode);
    m.dualMono = rawValue (idxDualMono) > 0.5f;
    return m;
}

// With jump set, the smoothers land on the new values at once; otherwise they ramp from where they
// are. Dual mono has no smoother and takes effect immediately in both cases.
void BrashivoreAudioProcessor::setTargets (const MappedParameters& m, bool jump) noexcept
{
    auto& c = chain;
    const std::pair<LinearSmoother*, float> targets[] = {
        { &c.inputGain, m.inputGain }, { &c.outputGain, m.outputGain }, { &c.ceiling, m.ceiling },
        { &c.drive, m.drive },         { &c.midGain, m.midGain },       { &c.sideGain, m.sideGain },
        { &c.msPost, m.msPost },       { &c.hpfFreq, m.hpfFreq },       { &c.hpfOn, m.hpfOn },
        { &c.lpfFreq, m.lpfFreq },     { &c.lpfOn, m.lpfOn },           { &c.bypassMix, m.bypassMix },
    };
    for (const auto& [smoother, value] : targets)
    {
        if (jump)
            smoother->setCurrentAndTarget (value);
        else
            smoother->setTarget (value);
    }
    c.dualMono = m.dualMono;
}

// Keeps the untouched input in the ring that processBlockBypassed() reads, so a change to bypass
// finds real history to delay. It has to run before the chain overwrites the buffer, and it
// advances the write position once for the block, after all channels have started from the same
// place.
void BrashivoreAudioProcessor::recordBypassHistory (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int length = bypassRing.getNumSamples();
    const int numSamples = buffer.getNumSamples();
    // Before the first preparation the ring is empty: nothing to record, and no
    // modulo by a zero length.
    if (length <= 0 || numSamples <= 0)
        return;

    const int sourceChannels = juce::jmin (buffer.getNumChannels(), getTotalNumInputChannels());
    for (int ch = 0; ch < bypassRing.getNumChannels(); ++ch)
    {
        auto* ring = bypassRing.getWritePointer (ch);
        const float* in = ch < sourceChannels ? buffer.getReadPointer (ch) : nullptr;
        // Only the last `length` samples stay in the ring.
        const int first = juce::jmax (0, numSamples - length);
        // Skipped samples still count towards the position, so a long block lands where
        // sample-by-sample writing would have put it. With a ring of 1000 and a block of 1500,
        // first is 500 and writing starts 500 past the old position. The 64-bit sum cannot
        // overflow.
        int pos = (int) ((bypassWritePos + (int64_t) first) % length);
        for (int i = first; i < numSamples;)
        {
            // Copies up to the end of the ring or of the block, whichever comes first, then
            // continues from the ring's start.
            const int run = juce::jmin (numSamples - i, length - pos);
            if (in != nullptr)
                std::copy_n (in + i, run, ring + pos);
            else
                std::fill_n (ring + pos, run, 0.0f);
            i += run;
            pos = (pos + run == length) ? 0 : pos + run;
        }
    }
    bypassWritePos = (int) ((bypassWritePos + (int64_t) numSamples) % length);
    bypassRingHasSound = true;
}

// Tells the default preset timer that audio has arrived. Testing first avoids writing to a shared
// atomic in each block once the flag is up.
void BrashivoreAudioProcessor::noteAudioStarted() noexcept
{
    if (! audioSincePreparation.load (std::memory_order_relaxed))
        audioSincePreparation.store (true, std::memory_order_relaxed);
}

void BrashivoreAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    noteAudioStarted();
    // History is recorded ahead of the checks below, so it also stays current for blocks that the
    // chain turns away.
    recordBypassHistory (buffer);
    const juce::ScopedNoDenormals noDenormals;

    auto& c = chain;
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // If the chain does not fit this block, the buffer goes back as the host delivered it. The dry
    // buffer needs room for one sub-block, not for the whole host block.
    if (numSamples < 1 || numChannels < 1 || ! prepared.load (std::memory_order_relaxed) || c.maxSubBlock <= 0
        || c.preparedChannels <= 0 || numChannels != c.preparedChannels
        || c.dryBuffer.getNumChannels() < c.preparedChannels
        || c.dryBuffer.getNumSamples() < juce::jmin (c.maxSubBlock, numSamples))
        return;

    if (c.transportCheckCounter++ >= 0)
    {
        c.transportCheckCounter = 0;
        checkHostTransport();
    }

    // This runs before the choice of path, since a new request can move the state from steady to
    // fading out, which the short path below cannot handle.
    handlePendingOversamplingChange();

    if (numSamples <= c.maxSubBlock && c.sw.switchState == SwitchState::steady)
    {
        processSubBlock (buffer);
        return;
    }

    for (int offset = 0; offset < numSamples;)
    {
        int length = juce::jmin (numSamples - offset, c.maxSubBlock);
        // Ends the sub-block exactly where the fade ends, so the switch happens at that sample and
        // not at the next host block. With 100 fade samples left in a block of 512, the first
        // piece is 100 long, the switch follows, and the rest is already fading in. The minimum of
        // 1 keeps the loop moving.
        if (c.sw.switchState == SwitchState::fadingOut || c.sw.switchState == SwitchState::fadingIn)
            length = juce::jmin (length, juce::jmax (1, c.sw.switchFadeRemaining));

        // The view refers to the host's own memory at this offset, so the sub-block is processed
        // in place.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), numChannels, offset, length);
        processSubBlock (view);
        applySwitchWatchdog (length);

        offset += length;
        // Performs a switch that became due at the end of the last piece. After the final piece it
        // is left to the start of the next block.
        if (offset < numSamples)
            handlePendingOversamplingChange();
    }
}

// Resets the chain once when playback starts after a stop: a stopped block arms the reset and the
// first playing or recording block uses it up. Without a position from the host the armed flag is
// left as it is.
void BrashivoreAudioProcessor::checkHostTransport() noexcept
{
    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    if (! position.hasValue())
    {
        meters.hostTransportState.store (MeterBlock::noPosition, std::memory_order_relaxed);
        return;
    }

    if (position->getIsPlaying() || position->getIsRecording())
    {
        meters.hostTransportState.store (MeterBlock::playing, std::memory_order_relaxed);
        if (chain.resetOnPlayArmed.exchange (false))
            resetDsp();
    }
    else
    {
        meters.hostTransportState.store (MeterBlock::stopped, std::memory_order_relaxed);
        chain.resetOnPlayArmed.store (true);
    }
}

// Runs one piece through the whole chain: clean input, dry copy, parameters, clipping, limiter,
// alignment, recovery and final mix. The order matters, because the dry copy must be taken before
// processing and each check guards the stage after it.
void BrashivoreAudioProcessor::processSubBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& c = chain;
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (n < 1 || channels < 1 || c.dryBuffer.getNumChannels() < channels || c.dryBuffer.getNumSamples() < n)
        return;
    // The front chain writes one value per sample into these arrays without further checks, so a
    // short one would be overrun.
    for (auto* arr : { &c.ceilingArr, &c.driveArr, &c.compensationArr, &c.msWeightArr, &c.midArr, &c.sideArr, &c.outputGainArr, &c.switchGainArr })
        if ((int) arr->size() < n)
            return;

    const bool inputReplaced = sanitiseBuffer (buffer);
    if (inputReplaced)
        resetStuckDetector();

    // Taken after the input check, so the dry signal holds the replaced samples too. Clearing the
    // dry buffer sets its cleared flag, which copyDryChannel() uses to skip the copy.
    if (buffer.hasBeenCleared())
        c.dryBuffer.clear();
    else
        for (int ch = 0; ch < channels; ++ch)
            c.dryBuffer.copyFrom (ch, 0, buffer, ch, 0, n);

    const auto mapped = mapParameters();
    setTargets (mapped, false);
    // One snapshot per sub-block, so a change made meanwhile cannot reach half of the stages.
    c.devSnapshot = dev.snapshot();
    // State built up under the old clip mode does not fit the new one, so it is dropped before the
    // first sample of the new mode.
    if (mapped.clipMode != c.clipMode)
    {
        c.clipMode = mapped.clipMode;
        resetClipModeState();
    }
    updateSafeLimiterMode (mapped.safeLimiterMode);

    if (c.oversamplingFactor <= 1)
        processNativeRate (buffer);
    else if (! processOversampled (buffer, c.oversamplingFactor))
    {
        // The oversampled path may have failed after the front chain had already altered the
        // buffer. The dry signal therefore replaces it and is faded out, and the chain restarts
        // from cleared state.
        for (int ch = 0; ch < channels; ++ch)
            copyDryChannel (buffer, ch);
        fadeOutBlock (buffer);
        resetAllDspState();
        float peaks[2] = { 0.0f, 0.0f };
        for (int i = 0; i < n; ++i)
        {
            // Stepped once per sample, outside the channel loop, so all channels share one gain
            // and a running switch fade keeps its length. Stepping it per channel would halve the
            // fade in stereo.
            const float g = oversamplingSwitchGain();
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* d = buffer.getWritePointer (ch);
                d[i] *= g;
                peaks[juce::jmin (ch, 1)] = juce::jmax (peaks[juce::jmin (ch, 1)], std::abs (d[i]));
            }
        }
        publishMeters (peaks[0], channels > 1 ? peaks[1] : peaks[0], 0.0f, 0.0f);
        return;
    }

    applySafeLimiter (buffer);
    const bool firstCheck = sanitiseBuffer (buffer);
    applyLatencyAlignment (buffer);
    // The alignment delay brings back samples from earlier blocks, so its output is checked again
    // even when the limiter's output passed.
    const bool secondCheck = sanitiseBuffer (buffer);
    const bool outputReplaced = firstCheck || secondCheck;
    bool stuck = false;
    // Replaced samples are not the chain's own signal, so such a block is not judged for being
    // stuck.
    if (! outputReplaced && ! inputReplaced)
        stuck = detectStuckSignal (buffer);
    applyDeltaListen (buffer);
    if (outputReplaced)
        resetAllDspState();
    applyRecoveryFade (buffer, outputReplaced || stuck);

    if (mixDryWetAndMeter (buffer))
    {
        fadeOutBlock (buffer);
        resetAllDspState();
        // The peaks are measured again because the fade changed the samples; the gain reduction is
        // taken over from the values already in the meters.
        meterFadedBlock (buffer, meters.grDbL.load (std::memory_order_relaxed), meters.grDbR.load (std::memory_order_relaxed));
    }
}

// Follows the smoothed frequencies and recomputes coefficients only on a change or when forced.
// The clamps keep the cutoff valid whatever the parameter says: a high-pass set to 0 (off) runs at
// 5 Hz, and a 20 kHz low-pass at 44.1 kHz runs at 19845 Hz.
void BrashivoreAudioProcessor::updateFilterCutoffs (bool force) noexcept
{
    auto& c = chain;
    const double rate = c.chainSampleRate;
    const float nyquistLimit = (float) juce::jmax (0.45 * rate, 20.0);
    const float hp = juce::jlimit (5.0f, juce::jmin (nyquistLimit, 500.0f), c.hpfFreq.current);
    const float lp = juce::jlimit (5.0f, nyquistLimit, c.lpfFreq.current);
    if (force || hp != c.hpfCutoff)
    {
        c.hpfCutoff = hp;
        for (auto& f : c.highPass)
            f.setCutoffFrequency (hp);
    }
    if (force || lp != c.lpfCutoff)
    {
        c.lpfCutoff = lp;
        for (auto& f : c.lowPass)
            f.setCutoffFrequency (lp);
    }
}

// Applies input gain, the mid/side gains meant for before the clipper, and both filters. It also
// fills the per-sample arrays that carry ceiling, drive, mid/side and output gain to the later
// stages. The two loops below must give the same result for resting values, so a change to one
// belongs in the other.
void BrashivoreAudioProcessor::runFrontChain (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& c = chain;
    const int n = buffer.getNumSamples();
    const bool stereo = buffer.getNumChannels() > 1;
    float* left = buffer.getWritePointer (0);
    float* right = stereo ? buffer.getWritePointer (1) : nullptr;

    updateFilterCutoffs (false);

    bool ramping = false;
    // The smoothers advanced in the slow loop have to be listed here. One left out would stand
    // still while the fast path runs, and its change would not be heard.
    for (const auto* s : { &c.inputGain, &c.midGain, &c.sideGain, &c.msPost, &c.hpfOn, &c.lpfOn, &c.hpfFreq, &c.lpfFreq,
                           &c.ceiling, &c.drive, &c.outputGain })
        ramping = ramping || s->isRamping();

    using FilterType = juce::dsp::StateVariableTPTFilterType;
    // The fast path fixes the filter types at compile time, so it may be used only while the
    // filters are really set to those types.
    bool usualTypes = true;
    for (int ch = 0; ch < 2; ++ch)
        usualTypes = usualTypes && c.highPass[(size_t) ch].getType() == FilterType::highpass
                     && c.lowPass[(size_t) ch].getType() == FilterType::lowpass;

    if (! ramping && usualTypes)
    {
        // Every smoother holds its value for the whole block: the value arrays
        // are plain fills and the sample loop keeps only the signal path.
        const float inGain = c.inputGain.current;
        const float mid = c.midGain.current;
        const float side = c.sideGain.current;
        const float weight = stereo ? c.msPost.current : 0.0f;
        const float hpOn = c.hpfOn.current;
        const float lpOn = c.lpfOn.current;
        // The small floor keeps the ceiling above zero for the stages that read the array.
        std::fill_n (c.ceilingArr.data(), n, juce::jmax (c.ceiling.current, 1.0e-7f));
        std::fill_n (c.driveArr.data(), n, c.drive.current);
        std::fill_n (c.msWeightArr.data(), n, weight);
        std::fill_n (c.midArr.data(), n, stereo ? mid : 1.0f);
        std::fill_n (c.sideArr.data(), n, stereo ? side : 1.0f);
        std::fill_n (c.outputGainArr.data(), n, c.outputGain.current);

        // Local copies of the filters, so their state stays in registers
        // (the sample stores could otherwise alias it).
        auto hpL = c.highPass[0];
        auto lpL = c.lowPass[0];
        if (! stereo)
        {
            for (int i = 0; i < n; ++i)
            {
                float l = left[i] * inGain;
                // The filter runs even when its weight is 0 and the result is unused. Its state
                // thus follows the signal, and switching it on blends in a settled filter instead
                // of a cold one.
                l += hpOn * (hpL.processAs<FilterType::highpass> (l) - l);
                l += lpOn * (lpL.processAs<FilterType::lowpass> (l) - l);
                left[i] = l;
            }
            // The advanced state has to go back into the chain, or the next block would start from
            // old filter memory and click.
            c.highPass[0] = hpL;
            c.lowPass[0] = lpL;
            return;
        }

        auto hpR = c.highPass[1];
        auto lpR = c.lowPass[1];
        // The share of the mid/side stage done here; the msWeight array hands the weight on. With
        // "Pre Clipping" the weight is 0 and p is 1, so the result fully replaces l and r. With l
        // = 1, r = 0, mid 1 and side 0, both channels become 0.5.
        const float p = 1.0f - weight;
        for (int i = 0; i < n; ++i)
        {
            float l = left[i] * inGain;
            float r = right[i] * inGain;
            const float m = (l + r) * msScale * mid;
            const float s = (l - r) * msScale * side;
            l += p * ((m + s) * msScale - l);
            r += p * ((m - s) * msScale - r);
            l += hpOn * (hpL.processAs<FilterType::highpass> (l) - l);
            r += hpOn * (hpR.processAs<FilterType::highpass> (r) - r);
            l += lpOn * (lpL.processAs<FilterType::lowpass> (l) - l);
            r += lpOn * (lpR.processAs<FilterType::lowpass> (r) - r);
            left[i] = l;
            right[i] = r;
        }
        c.highPass[0] = hpL;
        c.highPass[1] = hpR;
        c.lowPass[0] = lpL;
        c.lowPass[1] = lpR;
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const float inGain = c.inputGain.advance();
        const float mid = c.midGain.advance();
        const float side = c.sideGain.advance();
        const float weight = stereo ? c.msPost.advance() : 0.0f;
        const float hpOn = c.hpfOn.advance();
        const float lpOn = c.lpfOn.advance();
        if (c.hpfFreq.isRamping() || c.lpfFreq.isRamping())
        {
            // The cutoffs follow the ramp sample by sample, before the filters see this sample,
            // which avoids steps in a sweep.
            c.hpfFreq.advance();
            c.lpfFreq.advance();
            updateFilterCutoffs (false);
        }

        float l = left[i] * inGain;
        float r = stereo ? right[i] * inGain : 0.0f;

        if (stereo)
        {
            const float p = 1.0f - weight;
            const float m = (l + r) * msScale * mid;
            const float s = (l - r) * msScale * side;
            l += p * ((m + s) * msScale - l);
            r += p * ((m - s) * msScale - r);
        }

        l += hpOn * (c.highPass[0].processSample (0, l) - l);
        l += lpOn * (c.lowPass[0].processSample (0, l) - l);
        left[i] = l;
        if (stereo)
        {
            r += hpOn * (c.highPass[1].processSample (0, r) - r);
            r += lpOn * (c.lowPass[1].processSample (0, r) - r);
            right[i] = r;
        }

        c.ceilingArr[(size_t) i] = juce::jmax (c.ceiling.advance(), 1.0e-7f);
        c.driveArr[(size_t) i] = c.drive.advance();
        c.msWeightArr[(size_t) i] = weight;
        c.midArr[(size_t) i] = stereo ? mid : 1.0f;
        c.sideArr[(size_t) i] = stereo ? side : 1.0f;
        c.outputGainArr[(size_t) i] = c.outputGain.advance();
    }
}

// The order is fixed: the front chain fills the arrays that belong to this block's samples, so it
// has to come first.
void BrashivoreAudioProcessor::processNativeRate (juce::AudioBuffer<float>& buffer) noexcept
{
    runFrontChain (buffer);
    const int channels = juce::jmin (2, buffer.getNumChannels());
    runClipStage (buffer.getArrayOfWritePointers(), channels, 1, buffer.getNumSamples(), (float) chain.chainSampleRate);
    runCeilingStage (buffer);
}

// Raises the rate for the clip stage alone; the front chain and ceiling stage stay at the host
// rate. A factor without an oversampler falls back to the native path and still counts as success.
// On false the buffer may be half processed, and the caller must replace it.
bool BrashivoreAudioProcessor::processOversampled (juce::AudioBuffer<float>& buffer, int factor) noexcept
{
    auto& c = chain;
    SignalChain::Oversampler* os = factor == 2 ? c.oversampler2x.get() : factor == 4 ? c.oversampler4x.get() : nullptr;
    if ((factor != 2 && factor != 4) || os == nullptr)
    {
        processNativeRate (buffer);
        return true;
    }

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (n < 1 || channels < 1 || n > c.maxSubBlock || channels != c.preparedChannels)
        return false;

    runFrontChain (buffer);

    juce::dsp::AudioBlock<float> block (buffer);
    auto up = os->processSamplesUp (block);
    // The clip stage will walk factor * n samples, for example 2048 for 512 at 4x, so a block of
    // any other shape must not reach it.
    if ((int) up.getNumChannels() != channels || (int) up.getNumSamples() != factor * n)
    {
        os->reset();
        return false;
    }

    // These pointers lead into the oversampler's own memory. Clipping happens there in place, and
    // processSamplesDown() then writes the result back to the buffer.
    float* upChannels[2] = { up.getChannelPointer (0), channels > 1 ? up.getChannelPointer (1) : nullptr };
    runClipStage (upChannels, juce::jmin (2, channels), factor, n, (float) (c.chainSampleRate * factor));
    os->processSamplesDown (block);
    runCeilingStage (buffer);
    return true;
}

void BrashivoreAudioProcessor::fadeOutBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    // A cleared buffer has nothing to fade, and asking it for write pointers would drop its
    // cleared flag.
    if (! buffer.hasBeenCleared())
        RecoveryRamp::fadeOut (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), chain.chainSampleRate);
}

void BrashivoreAudioProcessor::copyDryChannel (juce::AudioBuffer<float>& buffer, int channel) noexcept
{
    const auto& dry = chain.dryBuffer;
    const int n = buffer.getNumSamples();
    if (dry.hasBeenCleared() || channel >= dry.getNumChannels())
        buffer.clear (channel, 0, n);
    else
        buffer.copyFrom (channel, 0, dry, channel, 0, n);
}

void BrashivoreAudioProcessor::publishMeters (float peakLinL, float peakLinR, float grL, float grR) noexcept
{
    meters.write (MeterBlock::peakDbFromLinear (peakLinL), MeterBlock::peakDbFromLinear (peakLinR),
                  MeterBlock::clampGainReduction (grL), MeterBlock::clampGainReduction (grR));
}

void BrashivoreAudioProcessor::meterFadedBlock (const juce::AudioBuffer<float>& buffer, float grL, float grR) noexcept
{
    const int channels = buffer.getNumChannels();
    const float left = buffer.getMagnitude (0, 0, buffer.getNumSamples());
    const float right = channels > 1 ? buffer.getMagnitude (1, 0, buffer.getNumSamples()) : left;
    publishMeters (left, right, grL, grR);
}

// Delays the input by the reported latency, so the timing stays the same when the host bypasses
// the plugin. It shares the ring and write position with processBlock(), which keeps the history
// unbroken across the change. Without a ring the output is silent.
void BrashivoreAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    noteAudioStarted();
    const int length = bypassRing.getNumSamples();
    const int numSamples = buffer.getNumSamples();
    if (length <= 0)
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        return;
    }

    // A delay of the full length would read the slot just written, so it stops at length - 1.
    const int delay = juce::jlimit (0, length - 1, getLatencySamples());
    const int ringChannels = bypassRing.getNumChannels();
    const int sourceChannels = juce::jmin (buffer.getNumChannels(), getTotalNumInputChannels());
    for (int ch = 0; ch < ringChannels; ++ch)
    {
        auto* ring = bypassRing.getWritePointer (ch);
        float* io = ch < buffer.getNumChannels() ? buffer.getWritePointer (ch) : nullptr;
        const bool hasSource = ch < sourceChannels;
        int pos = bypassWritePos;
        // With a ring of 1000, a write position of 10 and a delay of 64, this gives -54, which
        // wraps to 946.
        int readPos = pos - delay;
        if (readPos < 0)
            readPos += length;
        for (int i = 0; i < numSamples; ++i)
        {
            // The input is stored before the output overwrites the same sample. Writing before
            // reading also makes a delay of 0 return the current sample.
            ring[pos] = hasSource ? io[i] : 0.0f;
            if (io != nullptr)
                io[i] = ring[readPos];
            if (++pos == length)
                pos = 0;
            if (++readPos == length)
                readPos = 0;
        }
    }
    if (numSamples > 0)
    {
        bypassWritePos = (int) ((bypassWritePos + (int64_t) numSamples) % length);
        bypassRingHasSound = true;
    }

    // Channels without a ring have no delayed signal and would otherwise pass undelayed.
    for (int ch = ringChannels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
}
