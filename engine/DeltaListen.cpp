/*
 * Subtracts a delayed dry signal from the output in place, leaving the difference between the two.
 * prepare must come first, as it sizes the delay lines and the ramp; process then fades the
 * subtraction in or out with one smoother shared by the channels.
 */
#include "engine/DeltaListen.h"

#include <algorithm>
#include <cmath>

void DeltaListen::prepare (double hostRate, int maxDelaySamples, int /*maxBlock*/)
{
    maxDelay = std::max (0, maxDelaySamples);
    for (auto& line : deltaDryDelay)
        line.prepare (std::max (1, maxDelay));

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
    // Set ahead of the early return, so a call without audio still passes the choice on.
    deltaSmoother.setTarget (deltaOn ? 1.0f : 0.0f);
    if (out == nullptr || n < 1)
        return;

    const int channels = std::min (std::max (numChannels, 0), maxChannels);
    const int delay = std::min (maxDelay, std::max (0, alignDelay));

    for (int i = 0; i < n; ++i)
    {
        const float v = deltaSmoother.advance();
        for (int ch = 0; ch < channels; ++ch)
        {
            const float x = (dry != nullptr && dry[ch] != nullptr) ? dry[ch][i] : 0.0f;
            // Runs even while v is 0, so the line already holds recent dry samples when a fade in
            // begins.
            const float d = deltaDryDelay[(std::size_t) ch].process (x, delay);
            if (v > 0.0f && out[ch] != nullptr)
                out[ch][i] -= v * d;
        }
    }
}
