/*
 * Mixes processed and delayed dry signal into the output buffers in place, then applies the switch
 * gain and takes the peaks. A steady, fully processed sub-block takes a four-lane route through
 * applySwitchGain; other cases go sample by sample. Both routes feed the dry delay lines, so the
 * aligned dry signal is ready whenever the bypass mix starts to move.
 */
#include "engine/dsp/OutputMixer.h"

#include "engine/dsp/Float4.h"
#include "engine/dsp/SignalSanitiser.h"

#include <algorithm>
#include <cmath>

void OutputMixer::prepare (double /*hostRate*/, int maxDelaySamples, int /*maxBlock*/)
{
    maxDelay = std::max (0, maxDelaySamples);
    // The lines are prepared for at least one sample even when maxDelay is 0; process() still
    // clamps its delay to maxDelay itself.
    for (auto& line : mixDryDelay)
        line.prepare (std::max (1, maxDelay));
}

void OutputMixer::reset() noexcept
{
    for (auto& line : mixDryDelay)
        line.reset();
}

bool OutputMixer::applySwitchGain (float* o, const float* gains, int n, float& peak) noexcept
{
    // Per sample, as in process(): a bad sample becomes 0, then the gain, then
    // a bad product becomes 0. No NaN survives, so the peak may be taken lane-wise.
    const Float4 limit = Float4::broadcast (SignalSanitiser::runawayLimit);
    const Float4 negLimit = Float4::broadcast (-SignalSanitiser::runawayLimit);
    const Float4 zero = Float4::broadcast (0.0f);
    // Written as the negation of "within limits" because a NaN fails both comparisons and so
    // counts as bad.
    const auto isBad = [&] (Float4 x) noexcept { return ~((x <= limit) & (x >= negLimit)); };

    // Starts from the caller's peak, so the result is the larger of that and this block's.
    Float4 peaks = Float4::broadcast (peak);
    Float4::Mask faults = Float4::Mask::none();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Float4 y = Float4::load (o + i);
        const Float4::Mask badIn = isBad (y);
        y = select (badIn, zero, y);
        Float4 result = y * Float4::load (gains + i);
        // The product needs its own test: a zeroed sample times an infinite or NaN gain is NaN
        // again.
        const Float4::Mask badOut = isBad (result);
        result = select (badOut, zero, result);
        result.store (o + i);
        peaks = max (peaks, abs (result));
        faults = faults | badIn | badOut;
    }
    bool fault = faults.any();
    peak = peaks.maxLane();
    for (; i < n; ++i)
    {
        float y = o[i];
        if (SignalSanitiser::isBad (y))
        {
            y = 0.0f;
            fault = true;
        }
        float result = y * gains[i];
        if (SignalSanitiser::isBad (result))
        {
            result = 0.0f;
            fault = true;
        }
        o[i] = result;
        peak = std::max (peak, std::fabs (result));
    }
    return fault;
}

bool OutputMixer::process (float* const* out, const float* const* dry, int numChannels, int n, int alignDelay,
                           LinearSmoother& bypassMix, const float* switchGains, float& peakL, float& peakR) noexcept
{
    float peaks[maxChannels] = { 0.0f, 0.0f };
    bool fault = false;

    // Without an output array no channel runs and no delay line is fed, yet a running ramp still
    // advances by n samples.
    const int channels = (out == nullptr) ? 0 : std::min (std::max (numChannels, 0), maxChannels);
    const int delay = std::min (maxDelay, std::max (0, alignDelay));
    const bool ramping = bypassMix.isRamping();
    float h = bypassMix.current;

    if (! ramping && h >= fullyWet && switchGains != nullptr && dry != nullptr && n > 0)
    {
        // Fully processed: the dry signal only feeds the delay lines, and the
        // per-sample work below runs four samples at a time.
        bool complete = true;
        // The pointers are checked before any line is fed, since falling back to the loop below
        // after a partial pass would feed the same dry samples twice.
        for (int ch = 0; ch < channels; ++ch)
            complete = complete && out[ch] != nullptr && dry[ch] != nullptr;
        if (complete)
        {
            for (int ch = 0; ch < channels; ++ch)
            {
                mixDryDelay[(std::size_t) ch].processBlock (dry[ch], nullptr, n, delay);
                // The call stands left of || so that a fault in the first channel cannot skip the
                // second one's gain.
                fault = applySwitchGain (out[ch], switchGains, n, peaks[ch]) || fault;
            }
            bypassMix.setCurrentAndTarget (bypassMix.target);
            peakL = peaks[0];
            peakR = channels >= 2 ? peaks[1] : peaks[0];
            return fault;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        // Advanced once per sample, outside the channel loop, so both channels get the same mix.
        if (ramping)
            h = bypassMix.advance();
        const float g = switchGains != nullptr ? switchGains[i] : 1.0f;

        for (int ch = 0; ch < channels; ++ch)
        {
            const float x = (dry != nullptr && dry[ch] != nullptr) ? dry[ch][i] : 0.0f;
            // Runs before the null check on the output, so a channel without a buffer still keeps
            // its delay line in step.
            const float q = mixDryDelay[(std::size_t) ch].process (x, delay);
            float* o = out[ch];
            if (o == nullptr)
                continue;

            float y;
            // At either end one signal is taken alone, as 0 * NaN would carry a broken processed
            // sample into the bypassed output. In between, h = 0.25 with 0.8 processed and 0.4 dry
            // gives 0.2 + 0.3 = 0.5.
            if (h <= fullyDry)
                y = q;
            else if (h < fullyWet)
                y = h * o[i] + (1.0f - h) * q;
            else
                y = o[i];

            if (SignalSanitiser::isBad (y))
            {
                y = 0.0f;
                fault = true;
            }

            float result = y * g;
            if (SignalSanitiser::isBad (result)) // a broken switch gain must not leak either
            {
                result = 0.0f;
                fault = true;
            }
            o[i] = result;
            peaks[ch] = std::max (peaks[ch], std::fabs (result));
        }
    }

    // A ramp that was running is left as it is, because it may continue into the next sub-block.
    if (! ramping)
        bypassMix.setCurrentAndTarget (bypassMix.target);

    peakL = peaks[0];
    peakR = channels >= 2 ? peaks[1] : peaks[0];
    return fault;
}
