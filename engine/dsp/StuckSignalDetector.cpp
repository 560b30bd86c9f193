/*
 * Tracks smoothed averages of each channel's output and dry input, and counts how long the output
 * holds a level the input does not account for. prepare derives the coefficients and sample counts
 * and clears the state, so it has to run before process. process first offers the block to
 * runQuietBlock, which commits only if no run is open and none could begin; otherwise the sample
 * loop starts again from the same state. There a run grows or ends per channel, while the input
 * direction fed to each span is shared by both channels. A detection clears both channels.
 */
#include "engine/dsp/StuckSignalDetector.h"

#include "engine/dsp/Float4.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;
// Points exactly opposite each other (a signal that changes sign) must count as
// leaving every half-plane despite rounding in atan2.
constexpr double halfTurnTolerance = 1.0e-9;
} // namespace

// Keeps the arc as a start `low` and a counter-clockwise `width`. With low 0 and width pi/2, an
// angle of -pi/4 gives d = 7pi/4; growing upwards would need 7pi/4, growing downwards pi/2 + pi/4
// = 3pi/4, so low becomes -pi/4 and width 3pi/4. Once contradicted, the span ignores further
// points until cleared.
void StuckSignalDetector::PolaritySpan::add (double angle) noexcept
{
    if (contradicted)
        return;
    if (! hasPoint)
    {
        hasPoint = true;
        low = angle;
        width = 0.0;
        return;
    }

    double d = angle - low;
    if (d < 0.0)
        d += twoPi;
    // -pi and pi are the same direction, and a tiny negative d plus twoPi can round to twoPi
    // itself; both must fold to 0 or the arc would seem to need a full turn.
    if (d >= twoPi)
        d -= twoPi;
    if (d <= width)
        return;

    // The smallest arc holding the old arc and the new point extends one of its ends.
    const double widenUp = d;
    const double widenDown = width + (twoPi - d);
    if (widenUp <= widenDown)
    {
        width = widenUp;
    }
    else
    {
        width = widenDown;
        low = angle;
    }
    if (width >= pi - halfTurnTolerance)
        contradicted = true;
}

void StuckSignalDetector::prepare (double hostRate, int latencyAllowance) noexcept
{
    const double r = (hostRate > 0.0 && std::isfinite (hostRate)) ? hostRate : fallbackRate;
    // Keeps the divisor at 1 or more for tiny positive rates, while the sample counts below still
    // use r.
    const double rr = std::max (r, 1.0);
    // One-pole smoothing factor: at 44100 Hz, 0.04 s is 1764 samples, giving exp(-1/1764), about
    // 0.99943.
    slowCoeff = (float) std::exp (-1.0 / (slowSeconds * rr));
    fastCoeff = (float) std::exp (-1.0 / (fastSeconds * rr));

    const double half = std::round (limitSeconds * r);
    // The bound is tested in double because converting an out-of-range double to int is undefined.
    // 44100 Hz gives 22050.
    limit = half > (double) minLimit ? (half < 1.0e9 ? (int) half : 1000000000) : minLimit;

    const double g = std::round (guardSeconds * r);
    long long gl = std::max ((long long) minGuard, g < 1.0e9 ? (long long) g : 1000000000LL);
    gl += std::max (0, latencyAllowance);
    // Capping at a quarter of the limit leaves room in a run for the guard at both ends. With
    // limit 22050, an allowance of 6000 would give 6441 and is cut to 5512.
    guard = (int) std::min (gl, (long long) (limit / 4));
    reset();
}

void StuckSignalDetector::reset() noexcept
{
    for (auto& s : state)
        s = ChannelState();
}

int StuckSignalDetector::getRun (int channel) const noexcept
{
    return (channel >= 0 && channel < maxChannels) ? state[(std::size_t) channel].run : 0;
}

bool StuckSignalDetector::isSilent (const ChannelState& s) noexcept
{
    // These are decaying averages, so silence is recognised late: after a settled input level of
    // 0.1 drops to zero, it takes nearly 0.4 s at the default time constants.
    return std::fabs (s.inMean) <= inputSilentMax && s.inDev <= inputSilentMax && s.inChange <= inputSilentMax;
}

void StuckSignalDetector::endRun (ChannelState& s) noexcept
{
    s.run = 0;
    // -1 means no contradiction yet; the contradicting sample itself then counts as 0. The running
    // averages are kept, as they describe the signal and not the run.
    s.sinceContradiction = -1;
    s.span.clear();
}

bool StuckSignalDetector::atClipLevel (float y, int i, const float* ceiling, const float* outputGain) const noexcept
{
    if (ceiling == nullptr)
        return false;
    const float level = ceiling[i] * (outputGain != nullptr ? outputGain[i] : 1.0f);
    // Written as a negated comparison so that a NaN level is rejected too.
    if (! (level > 0.0f) || ! std::isfinite (level))
        return false;
    const float magnitude = std::fabs (y);
    // The lower edge uses the capped level, the upper edge the uncapped one. A level of 0.5
    // accepts 0.49 to about 0.5005; a level of 2 accepts about 0.979 to 2.002.
    return magnitude >= clipLevelLow * std::min (level, safetyLimiterThreshold)
           && magnitude <= clipLevelHigh * level + 1.0e-6f;
}

bool StuckSignalDetector::isCleared (const ChannelState& s) noexcept
{
    return s.run == 0 && s.sinceContradiction == -1 && ! s.span.hasPoint && ! s.span.contradicted && s.span.low == 0.0
           && s.span.width == 0.0;
}

bool StuckSignalDetector::runQuietBlock (const float* const* out, const float* const* dry, int channels, int n) noexcept
{
    // With no run in progress, a block whose samples are all finite and whose
    // output never looks frozen only moves the running means, deviations and
    // changes: every sample would end a run that is not there. Those updates
    // run here with the four signals (output and input of both channels) side
    // by side, each lane computing exactly what the sample loop computes.
    const bool stereo = channels > 1;
    for (int ch = 0; ch < channels; ++ch)
        if (! isCleared (state[(std::size_t) ch]))
            return false;

    auto& left = state[0];
    auto& right = state[1];
    // Lane order is output, input, output, input, which outputLanes and unpack rely on. In mono
    // the right lanes are fed zeros and are not written back.
    Float4 means = Float4::set (left.outMean, left.inMean, right.outMean, right.inMean);
    Float4 devs = Float4::set (left.outDev, left.inDev, right.outDev, right.inDev);
    Float4 changes = Float4::set (left.outChange, left.inChange, right.outChange, right.inChange);
    Float4 previous = Float4::set (left.prevOut, left.prevIn, right.prevOut, right.prevIn);

    const Float4 aS = Float4::broadcast (slowCoeff), bS = Float4::broadcast (1.0f - slowCoeff);
    const Float4 aF = Float4::broadcast (fastCoeff), bF = Float4::broadcast (1.0f - fastCoeff);
    const Float4 zero = Float4::broadcast (0.0f);
    const Float4 meanMin = Float4::broadcast (outputMeanMin), frozen = Float4::broadcast (frozenMax);
    const Float4::Mask outputLanes = Float4::Mask::lanes (true, false, stereo, false);
    Float4::Mask leave = Float4::Mask::none();

    const float* outL = out[0];
    const float* dryL = dry[0];
    const float* outR = stereo ? out[1] : nullptr;
    const float* dryR = stereo ? dry[1] : nullptr;
    for (int i = 0; i < n; ++i)
    {
        const Float4 v = Float4::set (outL[i], dryL[i], stereo ? outR[i] : 0.0f, stereo ? dryR[i] : 0.0f);
        // v - v is 0 for finite values and NaN for infinities and NaN, and NaN compares unequal to
        // zero.
        leave = leave | (v - v != zero); // not finite
        means = aS * means + bS * v;
        devs = aF * devs + bF * abs (v - means);
        changes = aF * changes + bF * abs (v - previous);
        previous = v;
        // Stricter than the sample loop's test: a frozen output alone rejects the block, whatever
        // the input does. Input lanes are masked out since a steady input is no reason to leave.
        leave = leave | ((abs (means) > meanMin) & (devs < frozen) & (changes < frozen) & outputLanes);
    }
    if (leave.any())
        return false; // the sample loop takes the whole block from its start

    const auto unpack = [&] (ChannelState& c, int lane) {
        c.outMean = means.lane (lane);
        c.inMean = means.lane (lane + 1);
        c.outDev = devs.lane (lane);
        c.inDev = devs.lane (lane + 1);
        c.outChange = changes.lane (lane);
        c.inChange = changes.lane (lane + 1);
        c.prevOut = previous.lane (lane);
        c.prevIn = previous.lane (lane + 1);
    };
    unpack (left, 0);
    if (stereo)
        unpack (right, 2);
    return true;
}

bool StuckSignalDetector::process (const float* const* out, const float* const* dry, int numChannels, int n,
                                   const float* ceiling, bool active, const float* outputGain) noexcept
{
    if (! active || out == nullptr || dry == nullptr)
    {
        reset();
        return false;
    }

    const int channels = std::min (std::max (numChannels, 0), maxChannels);
    if (channels == 0)
        return false;
    for (int ch = 0; ch < channels; ++ch)
        if (out[ch] == nullptr || dry[ch] == nullptr)
        {
            reset();
            return false;
        }

    const float aS = slowCoeff, bS = 1.0f - slowCoeff;
    const float aF = fastCoeff, bF = 1.0f - fastCoeff;
    bool stuck = false;

    if (runQuietBlock (out, dry, channels, n))
        return false;

    for (int i = 0; i < n && ! stuck; ++i)
    {
        bool usable[maxChannels] = { false, false };
        for (int ch = 0; ch < channels; ++ch)
        {
            const float y = out[ch][i];
            const float x = dry[ch][i];
            // One non-finite value would stay in the averages for good. The skipped sample neither
            // extends nor ends the channel's run.
            if (! std::isfinite (y) || ! std::isfinite (x))
                continue;
            usable[ch] = true;

            auto& s = state[(std::size_t) ch];
            s.outMean = aS * s.outMean + bS * y;
            s.inMean = aS * s.inMean + bS * x;
            s.outDev = aF * s.outDev + bF * std::fabs (y - s.outMean);
            s.outChange = aF * s.outChange + bF * std::fabs (y - s.prevOut);
            s.inDev = aF * s.inDev + bF * std::fabs (x - s.inMean);
            s.inChange = aF * s.inChange + bF * std::fabs (x - s.prevIn);
            s.prevOut = y;
            s.prevIn = x;
        }

        // The input as one point (left, right); mid/side mixes the channels, so
        // they count together. A silent input (on every channel) explains no level.
        const float xl = dry[0][i];
        const float xr = channels > 1 ? dry[1][i] : 0.0f;
        // The origin has no direction; atan2 (0, 0) would return 0 and pass for a positive left
        // input.
        const bool pointUsable = std::isfinite (xl) && std::isfinite (xr) && (xl != 0.0f || xr != 0.0f);
        bool allSilent = true;
        for (int ch = 0; ch < channels; ++ch)
            allSilent = allSilent && isSilent (state[(std::size_t) ch]);

        for (int ch = 0; ch < channels; ++ch)
        {
            if (! usable[ch])
                continue;

            auto& s = state[(std::size_t) ch];
            const float y = out[ch][i];
            // outDev is measured against the slow mean, so a run begins only once that mean has
            // settled: roughly 0.25 s after a step from 0 to 0.5.
            const bool frozen = std::fabs (s.outMean) > outputMeanMin && s.outDev < frozenMax && s.outChange < frozenMax;
            const bool inputMoves = s.inChange > inputMovingMin || std::fabs (s.outMean - s.inMean) > meanMismatchMin
                                    || s.inDev > inputMovingMin;
            const bool inputQuiet = s.inChange < inputQuietMax && s.inDev < inputQuietMax;
            // A steady non-silent input can rightly give a steady output, so input 0.1 with output
            // 0.5 is no candidate despite the mismatch, whereas a silent input with output 0.5 is.
            const bool candidate = frozen && inputMoves && (! inputQuiet || isSilent (s))
                                   && ! atClipLevel (y, i, ceiling, outputGain);
            if (! candidate)
            {
                endRun (s);
                continue;
            }

            // Saturates at limit, so a run waiting for a contradiction cannot overflow.
            if (s.run < limit)
                ++s.run;

            if (s.run > guard && ! s.span.contradicted)
            {
                if (allSilent)
                    s.span.contradicted = true;
                else if (pointUsable)
                    s.span.add (std::atan2 ((double) xr, (double) xl));
            }

            if (s.span.contradicted && s.sinceContradiction < guard)
                ++s.sinceContradiction;

            // With limit 22050 and guard 441, a contradiction at run 22000 fires 441 samples
            // later, even though run stopped counting at 22050.
            if (s.run >= limit && s.sinceContradiction >= guard)
                stuck = true;
        }
    }

    if (stuck)
        reset();
    return stuck;
}
