/*
 * Spots an output channel that sits frozen at an offset its input does not explain. For each
 * sample, process() updates the smoothed means, deviations and changes of both signals, then
 * decides per channel whether the output is a candidate; a usable sample that is not ends the run.
 * During a run the input's (left, right) directions widen a PolaritySpan until no half-plane holds
 * them, or the input falls silent. A run that is long enough, and contradicted for long enough,
 * makes process() return true and clear the state. prepare() derives the coefficients, limit and
 * guard it reads.
 */
#include "engine/StuckSignalDetector.h"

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

// The arc starts at low and runs upwards by width. Once it spans half a turn the points no longer
// fit inside one half-plane, and later angles change nothing.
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
    // -pi and pi are the same direction; their difference of a full turn has to become 0.
    if (d >= twoPi)
        d -= twoPi;
    if (d <= width)
        return;

    // The smallest arc holding the old arc and the new point extends one of its ends.
    const double widenUp = d;
    // With low 0, width 0.5 and a new angle of -0.2, d is about 6.08, so widening up costs 6.08
    // but widening down only 0.7: low moves to -0.2.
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
    const double rr = std::max (r, 1.0);
    slowCoeff = (float) std::exp (-1.0 / (slowSeconds * rr));
    fastCoeff = (float) std::exp (-1.0 / (fastSeconds * rr));

    const double half = std::round (limitSeconds * r);
    // The cap keeps the cast within int range, and run stops at limit, so it cannot overflow
    // either.
    limit = half > (double) minLimit ? (half < 1.0e9 ? (int) half : 1000000000) : minLimit;

    const double g = std::round (guardSeconds * r);
    long long gl = std::max ((long long) minGuard, g < 1.0e9 ? (long long) g : 1000000000LL);
    gl += std::max (0, latencyAllowance);
    // The guard is spent twice in a run, before the span collects points and again after the
    // contradiction. A quarter of the limit leaves room for both.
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
    return std::fabs (s.inMean) <= inputSilentMax && s.inDev <= inputSilentMax && s.inChange <= inputSilentMax;
}

// The smoothed levels are kept, as they describe the signal and not the run. Starting from -1
// makes the contradicting sample itself count as 0.
void StuckSignalDetector::endRun (ChannelState& s) noexcept
{
    s.run = 0;
    s.sinceContradiction = -1;
    s.span.clear();
}

bool StuckSignalDetector::atClipLevel (float y, int i, const float* ceiling, const float* outputGain) const noexcept
{
    if (ceiling == nullptr)
        return false;
    const float level = ceiling[i] * (outputGain != nullptr ? outputGain[i] : 1.0f);
    // Written as a negated test so that a NaN level is refused along with zero and negative ones.
    if (! (level > 0.0f) || ! std::isfinite (level))
        return false;
    const float magnitude = std::fabs (y);
    // The lower bound follows the smaller of level and safety threshold, so with a level above the
    // threshold, an output held anywhere between the two still counts as clipped.
    return magnitude >= clipLevelLow * std::min (level, safetyLimiterThreshold)
           && magnitude <= clipLevelHigh * level + 1.0e-6f;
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

    for (int i = 0; i < n && ! stuck; ++i)
    {
        bool usable[maxChannels] = { false, false };
        for (int ch = 0; ch < channels; ++ch)
        {
            const float y = out[ch][i];
            const float x = dry[ch][i];
            // One NaN or infinity would stay in the recursive averages. Skipping the sample leaves
            // averages and run as they were.
            if (! std::isfinite (y) || ! std::isfinite (x))
                continue;
            usable[ch] = true;

            auto& s = state[(std::size_t) ch];
            s.outMean = aS * s.outMean + bS * y;
            s.inMean = aS * s.inMean + bS * x;
            // Deviations use the mean just updated, while changes need the previous sample, so
            // prevOut and prevIn are overwritten last.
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
            const bool frozen = std::fabs (s.outMean) > outputMeanMin && s.outDev < frozenMax && s.outChange < frozenMax;
            const bool inputMoves = s.inChange > inputMovingMin || std::fabs (s.outMean - s.inMean) > meanMismatchMin
                                    || s.inDev > inputMovingMin;
            const bool inputQuiet = s.inChange < inputQuietMax && s.inDev < inputQuietMax;
            // A steady but audible input may explain a steady output, so a quiet input qualifies
            // only when it is silent. An output resting at the clip level is excluded too.
            const bool candidate = frozen && inputMoves && (! inputQuiet || isSilent (s))
                                   && ! atClipLevel (y, i, ceiling, outputGain);
            if (! candidate)
            {
                endRun (s);
                continue;
            }

            if (s.run < limit)
                ++s.run;

            if (s.run > guard && ! s.span.contradicted)
            {
                if (allSilent)
                    s.span.contradicted = true;
                else if (pointUsable)
                    s.span.add (std::atan2 ((double) xr, (double) xl));
            }

            // With a guard of 100 and a contradiction at run 101, the count is 0 there and reaches
            // 100 at run 201.
            if (s.span.contradicted && s.sinceContradiction < guard)
                ++s.sinceContradiction;

            if (s.run >= limit && s.sinceContradiction >= guard)
                stuck = true;
        }
    }

    if (stuck)
        reset();
    return stuck;
}
