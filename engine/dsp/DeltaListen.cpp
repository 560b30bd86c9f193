/*
 * Subtracts a delayed copy of the dry signal from the output, scaled by an amount that ramps
 * between 0 and 1. Each process call first sets the ramp's target, then works in chunks while the
 * ramp rests and the channel pointers are present, or sample by sample otherwise. Both routes feed
 * the same delay lines, so the history carries over when one gives way to the other.
 */
#include "engine/dsp/DeltaListen.h"

#include <algorithm>
#include <cmath>

void DeltaListen::prepare (double hostRate, int maxDelaySamples, int /*maxBlock*/)
{
    maxDelay = std::max (0, maxDelaySamples);
    for (auto& line : deltaDryDelay)
        line.prepare (std::max (1, maxDelay));

    // For example, 22050 Hz gives 220.5, so 220 steps. The finite check matters because casting an
    // infinite product to int is undefined.
    const int ramp = (hostRate > 0.0 && std::isfinite (hostRate)) ? (int) std::floor (hostRate * rampSeconds) : 0;
    deltaSmoother.setRampLength (ramp);
}

void DeltaListen::reset() noexcept
{
    for (auto& line : deltaDryDelay)
        line.reset();
    deltaSmoother.setCurrentAndTarget (deltaSmoother.target);
}

void DeltaListen::setRampToCurrent (bool deltaOn) noexcept
{
    deltaSmoother.setCurrentAndTarget (deltaOn ? 1.0f : 0.0f);
}

void DeltaListen::process (float* const* out, const float* const* dry, int numChannels, int n,
                           int alignDelay, bool deltaOn) noexcept
{
    deltaSmoother.setTarget (deltaOn ? 1.0f : 0.0f);
    // The target is already set here, so an empty block still registers the switch.
    if (out == nullptr || n < 1)
        return;

    const int channels = std::min (std::max (numChannels, 0), maxChannels);
    const int delay = std::min (maxDelay, std::max (0, alignDelay));

    // One null channel sends the block to the per-sample loop, which reads missing dry as silence
    // and skips missing outputs.
    bool complete = dry != nullptr;
    for (int ch = 0; ch < channels && complete; ++ch)
        complete = dry[ch] != nullptr && out[ch] != nullptr;
    if (! deltaSmoother.isRamping() && complete)
    {
        // A steady amount: 0 leaves the output alone (the dry signal only
        // feeds the delay lines), anything above subtracts it sample by sample.
        const float v = deltaSmoother.current;
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& line = deltaDryDelay[(std::size_t) ch];
            if (! (v > 0.0f))
            {
                line.processBlock (dry[ch], nullptr, n, delay);
                continue;
            }
            float delayed[chunkLength];
            for (int offset = 0; offset < n; offset += chunkLength)
            {
                const int length = std::min (chunkLength, n - offset);
                line.processBlock (dry[ch] + offset, delayed, length, delay);
                float* o = out[ch] + offset;
                for (int i = 0; i < length; ++i)
                    o[i] -= v * delayed[i];
            }
        }
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        // Advanced once per sample, outside the channel loop, so both channels get the same
        // amount.
        const float v = deltaSmoother.advance();
        for (int ch = 0; ch < channels; ++ch)
        {
            const float x = (dry != nullptr && dry[ch] != nullptr) ? dry[ch][i] : 0.0f;
            const float d = deltaDryDelay[(std::size_t) ch].process (x, delay);
            if (v > 0.0f && out[ch] != nullptr)
                out[ch][i] -= v * d;
        }
    }
}
