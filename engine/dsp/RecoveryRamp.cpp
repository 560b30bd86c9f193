/*
 * Shapes recovery as a gain envelope: a triggered apply() fades its own block to silence and arms
 * a rise from 0, and later untriggered calls multiply that rise into the blocks that follow. arm()
 * derives its step from the length set by prepare(), so prepare() has to come first for the rise
 * to fit the host rate. The value and the remaining count carry over between calls, so a rise can
 * span several blocks.
 */
#include "engine/dsp/RecoveryRamp.h"

#include <cmath>

int RecoveryRamp::fadeInLength (double rate) noexcept
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return fallbackFadeInSamples;
    return (int) std::floor (fadeInSeconds * rate);
}

int RecoveryRamp::fadeOutLength (double rate, int blockLength) noexcept
{
    if (blockLength < 1)
        return 0;

    long long len = fallbackFadeOutSamples;
    if (rate > 0.0 && std::isfinite (rate))
    {
        // Halves go to the even neighbour (220.5 -> 220), independent of the FPU rounding mode.
        const double exact = fadeOutSeconds * rate;
        const double below = std::floor (exact);
        const double frac = exact - below;
        double rounded = below;
        if (frac > 0.5 || (frac == 0.5 && std::fmod (below, 2.0) != 0.0))
            rounded = below + 1.0;
        // Comparing in double before the cast keeps a huge rate from overflowing the integer
        // conversion. At 44300 Hz, 221.5 has an odd floor and becomes 222, which a 64-sample block
        // cuts to 64.
        len = rounded > (double) blockLength ? (long long) blockLength : (long long) rounded;
    }
    if (len < 1)
        len = 1;
    if (len > blockLength)
        len = blockLength;
    return (int) len;
}

void RecoveryRamp::prepare (double hostRate) noexcept
{
    length = fadeInLength (hostRate);
    reset();
}

void RecoveryRamp::reset() noexcept
{
    value = target = 1.0f;
    remaining = 0;
    step = 0.0f;
}

void RecoveryRamp::arm() noexcept
{
    // A length of 0 would make the step below a division by zero.
    if (length < 1)
    {
        reset();
        return;
    }
    value = 0.0f;
    target = 1.0f;
    remaining = length;
    step = 1.0f / (float) length;
}

void RecoveryRamp::apply (float* const* ch, int numChannels, int n, bool trigger, bool bufferIsSilent, double rate) noexcept
{
    if (trigger)
    {
        if (! bufferIsSilent)
            fadeOut (ch, numChannels, n, rate);
        arm();
        return;
    }

    for (int i = 0; i < n && isRising(); ++i)
    {
        if (remaining > 0)
        {
            // The last step takes the target itself, because adding a rounded 1 / 352 in float 352
            // times may miss 1.
            value = (remaining == 1) ? target : value + step;
            --remaining;
        }
        else
        {
            value = target; // a ramp left below 1 without steps would mute forever
        }

        if (ch != nullptr)
            for (int c = 0; c < numChannels; ++c)
                if (ch[c] != nullptr)
                    ch[c][i] *= value;
    }
}

void RecoveryRamp::fadeOut (float* const* ch, int numChannels, int n, double rate) noexcept
{
    if (ch == nullptr || n < 1)
        return;

    const int len = fadeOutLength (rate, n);
    const float lenF = (float) len;
    for (int c = 0; c < numChannels; ++c)
    {
        float* x = ch[c];
        if (x == nullptr)
            continue;
        for (int k = 0; k < len; ++k)
            x[k] *= 1.0f - (float) k / lenF;
        for (int k = len; k < n; ++k)
            x[k] = 0.0f;
    }
}
