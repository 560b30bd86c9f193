// Moving between "ZERO", "HQ" and "ULTRA" on the audio thread without clicks:
// fade out, switch, fade in, with a watchdog that reverts a stuck switch.
#include "engine/BrashivoreAudioProcessor.h"

namespace
{
// Adding many small steps may miss 1 by rounding, so a gain this close counts as fully up.
constexpr float unityGain = 0.999999f;

// The time limit for a switch, counted in samples: 24000 at 48 kHz, and 22050 while no rate is
// known.
int halfSecond (double rate) { return rate > 0.0 ? juce::jmax (1, (int) std::lround (rate / 2.0)) : 22050; }
} // namespace

// Pads the faster oversampler up to the slowest one, so "HQ" and "ULTRA" arrive equally late. With
// a maximum of 60 samples and a latency of 40 for the current one, the delay is 20. "ZERO" gets no
// padding.
int BrashivoreAudioProcessor::alignmentDelay() const noexcept
{
    const auto& c = chain;
    return c.oversamplingChoice != 0 ? c.maxOversamplingLatency - c.oversamplingLatency : 0;
}

// Ends a fade at once when the gain is already up, else fades in from where it is.
void BrashivoreAudioProcessor::resumeFadeIn() noexcept
{
    auto& sw = chain.sw;
    sw.switchGain = juce::jlimit (0.0f, 1.0f, sw.switchGain);
    if (sw.switchGain >= unityGain)
    {
        sw.switchGain = 1.0f;
        sw.switchState = SwitchState::steady;
        return;
    }
    sw.switchState = SwitchState::fadingIn;
    // Only the missing part of the fade is left: from a gain of 0.25 with a fade length of 480,
    // that is 360 samples.
    sw.switchFadeRemaining = juce::jmax (1, (int) std::ceil ((1.0f - sw.switchGain) * (float) sw.switchFadeLength));
    sw.switchTimeout = halfSecond (chain.chainSampleRate);
}

// Compares the parameter with the choice in use or already on its way and moves the switch along.
// It changes the path only at the switch point, when the fade-out has reached zero. It runs before
// each piece of audio, so it also serves as the place where a requested reset takes effect.
void BrashivoreAudioProcessor::handlePendingOversamplingChange() noexcept
{
    auto& c = chain;
    auto& sw = c.sw;
    const double rate = c.chainSampleRate;

    bool continueAfterReset = true;
    // A reset drops an unfinished switch and stays with the choice that is running. If that leaves
    // a fade-in, the parameter is looked at again on the next call.
    if (oversamplingResetRequested.exchange (false))
    {
        sw.switchPending = false;
        sw.switchTarget = sw.switchPrevious = c.oversamplingChoice;
        sw.switchFadeRemaining = sw.switchTimeout = 0;
        sw.switchRequestId = sw.switchPublishedId = 0;
        if (prepared.load (std::memory_order_relaxed))
        {
            publishLatency (c.chainLatency);
            resumeFadeIn();
        }
        else
        {
            clearLatencyRecord();
            sw.switchState = SwitchState::steady;
            sw.switchGain = 1.0f;
        }
        oversamplingSwitchActive.store (sw.switchState == SwitchState::fadingIn, std::memory_order_relaxed);
        continueAfterReset = sw.switchState == SwitchState::steady;
    }
    if (! continueAfterReset)
        return;

    if (sw.switchState != SwitchState::steady && sw.switchTimeout < 1)
        sw.switchTimeout = halfSecond (rate);

    const int requested = juce::jlimit (0, 2, (int) rawValue (ParamIds::idxOversampling));
    // While a switch is pending, its target is the reference, so an unchanged parameter does not
    // start the same request again.
    const int aim = sw.switchPending ? sw.switchTarget : c.oversamplingChoice;

    if (requested != aim)
    {
        const int requestedFactor = factorForChoice (requested);
        const int requestedAlignment = requested != 0 ? c.maxOversamplingLatency - oversamplerLatencyForFactor (requestedFactor) : 0;
        // Equal factor, latency and alignment mean that nothing audible would change, so the new
        // choice is adopted without a fade-out. A fade already under way turns back up.
        const bool samePath = requestedFactor == c.oversamplingFactor && chainLatencyOf (requested) == c.chainLatency
                              && requestedAlignment == alignmentDelay();
        if (samePath)
        {
            const bool atRest = ! sw.switchPending && sw.switchState == SwitchState::steady && sw.switchGain >= unityGain
                                && reportedLatency.load (std::memory_order_relaxed) == c.chainLatency;
            if (! atRest)
                publishLatency (c.chainLatency);
            c.oversamplingChoice = sw.switchTarget = sw.switchPrevious = requested;
            sw.switchPending = false;
            sw.switchTimeout = 0;
            sw.switchRequestId = sw.switchPublishedId = 0;
            if (sw.switchState != SwitchState::steady || sw.switchGain < unityGain)
                resumeFadeIn();
            oversamplingSwitchActive.store (sw.switchState == SwitchState::fadingIn, std::memory_order_relaxed);
            return;
        }

        if (! sw.switchPending)
            sw.switchPrevious = c.oversamplingChoice;
        sw.switchTarget = requested;
        sw.switchPending = true;
        sw.switchRequestId = latencyRequestCounter.fetch_add (1) + 1;
        oversamplingSwitchActive.store (true, std::memory_order_relaxed);
        sw.switchTimeout = halfSecond (rate);
        // A fade-out already running, or a switch point already reached, simply continues towards
        // the new target. Otherwise the fade starts from the present gain: at 0.5 with a length of
        // 480 it takes 240 samples.
        if (sw.switchState == SwitchState::steady || sw.switchState == SwitchState::fadingIn)
        {
            sw.switchState = SwitchState::fadingOut;
            sw.switchFadeRemaining = juce::jmax (1, (int) std::ceil (juce::jlimit (0.0f, 1.0f, sw.switchGain) * (float) sw.switchFadeLength));
        }
    }

    if (sw.switchState == SwitchState::atSwitchPoint && sw.switchPending)
    {
        if (sw.switchRequestId != sw.switchPublishedId)
        {
            const int newLatency = chainLatencyOf (sw.switchTarget);
            // This comparison needs the old choice, which applyOversamplingSwitch() overwrites, so
            // the latency has to be published first.
            if (newLatency != chainLatencyOf (c.oversamplingChoice))
                publishLatency (newLatency, sw.switchRequestId);
            sw.switchPublishedId = sw.switchRequestId;
        }
        applyOversamplingSwitch();
        sw.switchState = SwitchState::fadingIn;
        sw.switchFadeRemaining = sw.switchFadeLength;
        sw.switchGain = 0.0f;
    }

    // The flag falls only when the parameter agrees with the running choice; a request made in the
    // meantime keeps it up.
    if (sw.switchState == SwitchState::steady && ! sw.switchPending
        && juce::jlimit (0, 2, (int) rawValue (ParamIds::idxOversampling)) == c.oversamplingChoice)
        oversamplingSwitchActive.store (false, std::memory_order_relaxed);
}

// Makes the pending target the running choice. It does nothing unless a switch is pending, and it
// does not fade, so the callers handle the gain.
void BrashivoreAudioProcessor::applyOversamplingSwitch() noexcept
{
    auto& c = chain;
    if (! c.sw.switchPending)
        return;

    const int newFactor = factorForChoice (c.sw.switchTarget);
    const int newLatency = chainLatencyOf (c.sw.switchTarget);
    const bool pathChanged = newFactor != c.oversamplingFactor || newLatency != c.chainLatency;

    c.oversamplingChoice = juce::jlimit (0, 2, c.sw.switchTarget);
    c.oversamplingFactor = newFactor;
    c.oversamplingLatency = oversamplerLatencyForFactor (newFactor);
    c.chainLatency = newLatency;

    // Filter memory and delayed samples from the old path would sound as a burst in the new one.
    // With the path unchanged they stay valid and are kept.
    if (pathChanged)
    {
        for (auto* os : { c.oversampler2x.get(), c.oversampler4x.get() })
            if (os != nullptr)
                os->reset();
        resetChainStates ((float) (c.chainSampleRate * newFactor));
        clearDelayLines();
    }
    c.sw.switchPending = false;
}

// Returns the gain for one sample and moves the fade on by one step, so it must be called exactly
// once per sample. A fade ends when its count runs out or its gain reaches the end, whichever is
// first, and the final value is set exactly to 0 or 1.
float BrashivoreAudioProcessor::oversamplingSwitchGain() noexcept
{
    auto& sw = chain.sw;
    const float step = 1.0f / (float) juce::jmax (1, sw.switchFadeLength);
    switch (sw.switchState)
    {
        case SwitchState::fadingOut:
        {
            sw.switchGain = juce::jmax (0.0f, sw.switchGain - step);
            const int before = sw.switchFadeRemaining--;
            if (before <= 1 || sw.switchGain <= 0.0f)
            {
                sw.switchGain = 0.0f;
                sw.switchState = SwitchState::atSwitchPoint;
                return 0.0f;
            }
            return sw.switchGain;
        }
        case SwitchState::atSwitchPoint:
            return 0.0f;
        case SwitchState::fadingIn:
        {
            sw.switchGain = juce::jmin (1.0f, sw.switchGain + step);
            const int before = sw.switchFadeRemaining--;
            if (before <= 1 || sw.switchGain >= 1.0f)
            {
                sw.switchGain = 1.0f;
                sw.switchState = SwitchState::steady;
                sw.switchFadeRemaining = 0;
                if (! sw.switchPending
                    && juce::jlimit (0, 2, (int) rawValue (ParamIds::idxOversampling)) == chain.oversamplingChoice)
                    oversamplingSwitchActive.store (false, std::memory_order_relaxed);
                return 1.0f;
            }
            return sw.switchGain;
        }
        case SwitchState::steady:
            break;
    }

    // Clears a remainder left by an interrupted fade, so that steady always means full gain.
    if (sw.switchGain < unityGain)
        sw.switchGain = 1.0f;
    return 1.0f;
}

// Counts processed samples while a switch is under way; a steady state needs no watching.
void BrashivoreAudioProcessor::applySwitchWatchdog (int samplesProcessed) noexcept
{
    auto& c = chain;
    auto& sw = c.sw;
    if (sw.switchState == SwitchState::steady)
        return;

    if (sw.switchTimeout <= 0)
        sw.switchTimeout = halfSecond (c.chainSampleRate);
    sw.switchTimeout -= samplesProcessed;
    if (sw.switchTimeout > 0)
        return;

    // The switch did not finish in half a second of audio: go back to the
    // choice in force before the request and tell the parameter so.
    const int previous = juce::jlimit (0, 2, sw.switchPrevious);
    sw.switchTarget = previous;
    // Marked as pending because applyOversamplingSwitch() would otherwise return without doing
    // anything.
    sw.switchPending = true;
    // Compared before the switch below replaces the current choice.
    if (chainLatencyOf (sw.switchPrevious) != chainLatencyOf (c.oversamplingChoice))
        publishLatency (chainLatencyOf (sw.switchPrevious));
    applyOversamplingSwitch();
    resumeFadeIn();
    oversamplingSwitchActive.store (sw.switchState == SwitchState::fadingIn, std::memory_order_relaxed);

    // Stored ahead of the release below, so the message thread that sees the sync request also
    // sees the choice to write back.
    effectiveOversampling.store (previous, std::memory_order_relaxed);
    oversamplingSyncRequested.store (true, std::memory_order_release);
    poller.requestRun();
}

void BrashivoreAudioProcessor::applyLatencyAlignment (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& c = chain;
    // Limited to maxDelay, the longest delay the chain allows for.
    const int delay = juce::jmin (juce::jmax (0, c.maxDelay), juce::jmax (0, alignmentDelay()));
    if (delay == 0)
        return;
    const int n = buffer.getNumSamples();
    constexpr int chunk = 256; // delayed samples produced at a time
    float delayed[chunk];
    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
    {
        auto& line = c.alignDelay[(size_t) ch];
        auto* d = buffer.getWritePointer (ch);
        for (int offset = 0; offset < n; offset += chunk)
        {
            const int length = juce::jmin (chunk, n - offset);
            // The delayed samples go to a small stack buffer and are then copied back, so input
            // and output do not overlap. A block of 600 is handled as 256, 256 and 88.
            line.processBlock (d + offset, delayed, length, delay);
            std::copy_n (delayed, length, d + offset);
        }
    }
}
