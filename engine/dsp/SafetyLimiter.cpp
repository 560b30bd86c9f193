/*
 * Limits audio in place: a peak follower drops the gain at once when a sample exceeds the
 * threshold and lets it recover exponentially, then the scaled sample is clamped and blended with
 * the input by a wet amount. prepare() and update() choose the release coefficient and the wet
 * target. process() applies them, through processSteady() while neither smoother ramps and sample
 * by sample otherwise. Both routes read and write the same gain states, one for mono and one for
 * stereo, so a recovery continues across a change of route.
 */
#include "engine/dsp/SafetyLimiter.h"

#include "engine/dsp/Float4.h"

#include <algorithm>
#include <cmath>

namespace
{
double usableRate (double rate) noexcept
{
    return (rate > 0.0 && std::isfinite (rate)) ? rate : 44100.0;
}
} // namespace

SafetyLimiter::SafetyLimiter() noexcept
{
    prepare (44100.0, 44100.0, safe);
}

// One-pole decay: after the release time the reduction has fallen to 1/e. In safe mode at 44100 Hz
// that is 0.15 * 44100 = 6615 samples, so the coefficient is exp (-1 / 6615), about 0.99985.
float SafetyLimiter::releaseCoefficient (int forMode, double rate) noexcept
{
    const double seconds = forMode == aggro ? aggroRelease : safeRelease;
    return (float) std::exp (-1.0 / (seconds * usableRate (rate)));
}

void SafetyLimiter::prepare (double hostRate, double rate, int newMode) noexcept
{
    const int ramp = LinearSmoother::rampSamples (hostRate, fadeSeconds);
    onSmoother.setRampLength (ramp);
    releaseSmoother.setRampLength (ramp);

    mode = newMode;
    coefficientRate = rate;
    releaseCoeff = releaseCoefficient (mode, rate);
    releaseSmoother.setCurrentAndTarget (releaseCoeff);
    onSmoother.setCurrentAndTarget (mode != off ? 1.0f : 0.0f);
    reset();
}

void SafetyLimiter::reset() noexcept
{
    monoGain = GainState {};
    linkedGain = GainState {};
}

void SafetyLimiter::GainState::follow (float peak, float release) noexcept
{
    // The gain that would bring this peak down to the threshold: a peak of 2.0 needs about 0.4994.
    // A NaN peak fails the comparison and asks for 1, so it can't poison the recursion.
    const float need = peak > threshold ? threshold / std::max (peak, 1.0e-20f) : 1.0f;
    if (need < gain)
    {
        gain = need;
        reduction = 1.0f - need;
        return;
    }
    // gain = r * gain + (1 - r) * need, carried as the reduction 1 - gain: near 1
    // the gain itself would stop a few ulps short of unity for good.
    reduction = release * reduction + (1.0f - release) * (1.0f - need);
    // Reaching exactly 0 also matters to processSteady(), whose shortcut tests for a reduction of
    // 0.
    if (reduction < negligibleReduction)
        reduction = 0.0f;
    gain = 1.0f - reduction;
}

void SafetyLimiter::update (int newMode, double rate) noexcept
{
    // The rate is compared with the last accepted one, not the last one passed in, so slow drift
    // adds up: from 48000, a call with 48000.4 is ignored but a following 48000.8 is taken.
    if (newMode == mode && std::fabs (rate - coefficientRate) <= rateTolerance)
        return;
    mode = newMode;
    coefficientRate = rate;
    releaseCoeff = releaseCoefficient (mode, rate);
    releaseSmoother.setCurrentAndTarget (releaseCoeff);
    onSmoother.setTarget (mode != off ? 1.0f : 0.0f);
}

void SafetyLimiter::process (float* const* channels, int numChannels, int n) noexcept
{
    if (n <= 0)
        return;

    // Current and target must both be near 0: at the start of a fade-in only the current value is.
    // The smoothers still move on by n samples, and the gains return to 1 so that no old reduction
    // is heard when the limiter comes back.
    if ((onSmoother.current <= offLevel && onSmoother.target <= offLevel) || channels == nullptr || numChannels < 1)
    {
        onSmoother.skip (n);
        releaseSmoother.skip (n);
        reset();
        return;
    }

    // A partial wet amount doesn't hold the ceiling: x = 2 with wet 0.5 and gain 0.4994 gives
    // about 1.5. Only at wet 1 does the clamp bound the output.
    auto limitSample = [] (float x, float gain, float wet) noexcept
    { return x + wet * (std::clamp (gain * x, -hardLimit, hardLimit) - x); };

    if (! onSmoother.isRamping() && ! releaseSmoother.isRamping())
    {
        processSteady (channels[0], numChannels > 1 ? channels[1] : nullptr, n);
        return;
    }

    float* left = channels[0];
    if (numChannels == 1)
    {
        GainState g = monoGain;
        for (int i = 0; i < n; ++i)
        {
            const float a = onSmoother.advance();
            const float r = releaseSmoother.advance();
            g.follow (std::fabs (left[i]), r);
            left[i] = limitSample (left[i], g.gain, a);
        }
        monoGain = g;
        return;
    }

    float* right = channels[1];
    GainState g = linkedGain;
    for (int i = 0; i < n; ++i)
    {
        const float a = onSmoother.advance();
        const float r = releaseSmoother.advance();
        // The louder channel sets one gain for both, which keeps their balance: left 2.0 and right
        // 0.5 are both scaled by about 0.4994.
        g.follow (std::max (std::fabs (left[i]), std::fabs (right[i])), r);
        left[i] = limitSample (left[i], g.gain, a);
        right[i] = limitSample (right[i], g.gain, a);
    }
    linkedGain = g;
}

bool SafetyLimiter::anyOverThreshold (const float* left, const float* right, int n) noexcept
{
    // As follow() asks: peak > threshold (NaN is not over).
    const Float4 t = Float4::broadcast (threshold);
    Float4::Mask over = Float4::Mask::none();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        over = over | (abs (Float4::load (left + i)) > t);
        if (right != nullptr)
            over = over | (abs (Float4::load (right + i)) > t);
    }
    bool any = over.any();
    // The last n % 4 samples, which don't fill a vector: with n = 10, samples 8 and 9.
    for (; i < n; ++i)
        any = any || std::fabs (left[i]) > threshold || (right != nullptr && std::fabs (right[i]) > threshold);
    return any;
}

void SafetyLimiter::processSteady (float* left, float* right, int n) noexcept
{
    // Wet amount and release hold still: the gain recursion runs alone over a
    // chunk, then every sample is limited with its gain four at a time, with
    // the same operations as limitSample.
    const float wet = onSmoother.current;
    const float release = releaseSmoother.current;
    GainState g = right != nullptr ? linkedGain : monoGain;

    const Float4 wet4 = Float4::broadcast (wet);
    const Float4 high = Float4::broadcast (hardLimit), low = Float4::broadcast (-hardLimit);
    const auto limit4 = [&] (Float4 x, Float4 gain) noexcept
    {
        const Float4 v = gain * x;
        // std::clamp (v, low, high): v < low ? low : (high < v ? high : v)
        const Float4 clamped = select (v < low, low, select (high < v, high, v));
        return x + wet4 * (clamped - x);
    };

    // Bounds the gain buffer on the stack whatever n is; 600 samples run as 256, 256 and 88.
    constexpr int chunk = 256;
    float gains[chunk];
    for (int offset = 0; offset < n; offset += chunk)
    {
        const int length = std::min (chunk, n - offset);
        float* l = left + offset;
        float* r = right != nullptr ? right + offset : nullptr;
        if (g.reduction == 0.0f && ! anyOverThreshold (l, r, length))
        {
            // At unity with no sample over the threshold the gain stays exactly
            // 1: follow() would add (1 - release) * 0 to a reduction of 0.
            std::fill_n (gains, length, g.gain);
        }
        else
        {
            // Each gain depends on the one before, so this part stays scalar. It must finish
            // before the loop below, which overwrites the samples the peaks are read from.
            for (int i = 0; i < length; ++i)
            {
                g.follow (r != nullptr ? std::max (std::fabs (l[i]), std::fabs (r[i])) : std::fabs (l[i]), release);
                gains[i] = g.gain;
            }
        }
        for (float* x : { l, r })
        {
            if (x == nullptr)
                continue;
            int i = 0;
            for (; i + 4 <= length; i += 4)
                limit4 (Float4::load (x + i), Float4::load (gains + i)).store (x + i);
            for (; i < length; ++i)
                x[i] = x[i] + wet * (std::clamp (gains[i] * x[i], -hardLimit, hardLimit) - x[i]);
        }
    }
    (right != nullptr ? linkedGain : monoGain) = g;
}
