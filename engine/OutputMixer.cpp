/*
 * Blends the processed signal with a delayed dry one, applies a per-sample gain and reports the
 * peaks, writing over the output in place. The blend comes from a smoother the caller owns, which
 * process advances once per sample while it ramps. A bad sample is replaced by zero and reported
 * through the return value.
 */
#include "engine/OutputMixer.h"

#include "engine/SignalSanitiser.h"

#include <algorithm>
#include <cmath>

void OutputMixer::prepare (double /*hostRate*/, int maxDelaySamples, int /*maxBlock*/)
{
    maxDelay = std::max (0, maxDelaySamples);
    for (auto& line : mixDryDelay)
        line.prepare (std::max (1, maxDelay));
}

void OutputMixer::reset() noexcept
{
    for (auto& line : mixDryDelay)
        line.reset();
}

bool OutputMixer::process (float* const* out, const float* const* dry, int numChannels, int n, int alignDelay,
                           LinearSmoother& bypassMix, const float* switchGains, float& peakL, float& peakR) noexcept
{
    float peaks[maxChannels] = { 0.0f, 0.0f };
    bool fault = false;

    const int channels = (out == nullptr) ? 0 : std::min (std::max (numChannels, 0), maxChannels);
    const int delay = std::min (maxDelay, std::max (0, alignDelay));
    const bool ramping = bypassMix.isRamping();
    float h = bypassMix.current;

    for (int i = 0; i < n; ++i)
    {
        if (ramping)
            h = bypassMix.advance();
        const float g = switchGains != nullptr ? switchGains[i] : 1.0f;

        for (int ch = 0; ch < channels; ++ch)
        {
            const float x = (dry != nullptr && dry[ch] != nullptr) ? dry[ch][i] : 0.0f;
            // Fed before the null check on the output, so a channel with no buffer keeps its delay
            // history in step.
            const float q = mixDryDelay[(std::size_t) ch].process (x, delay);
            float* o = out[ch];
            if (o == nullptr)
                continue;

            float y;
            // Beyond either threshold one signal passes alone, so a NaN in the other cannot get in
            // through a multiplication by zero.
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

    if (! ramping)
        bypassMix.setCurrentAndTarget (bypassMix.target);

    peakL = peaks[0];
    // With a single channel the right peak repeats the left.
    peakR = channels >= 2 ? peaks[1] : peaks[0];
    return fault;
}
