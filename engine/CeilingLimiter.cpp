/*
 * Limits the peaks of a mono or stereo signal to a ceiling given per sample, at the price of a
 * fixed delay. Each input sample waits in a ring together with the ceiling, output gain and link
 * mode that came with it, while peak estimates of the newest input drive three gain followers.
 * Their gain is applied to the sample leaving the ring, so the reduction can be in place when the
 * peak arrives. prepare sizes the ring and followers for a rate and allocates; reset only clears
 * them.
 */
#include "CeilingLimiter.h"

#include "HardCeiling.h"

#include <algorithm>
#include <climits>
#include <cmath>

CeilingLimiter::CeilingLimiter()
{
    prepare (fallbackRate);
}

// A NaN rate fails the first comparison and takes the fallback. The cap at INT_MAX / 2 keeps
// writePos + lookaheadLength within int.
int CeilingLimiter::lookaheadLengthFor (double rate) noexcept
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        rate = fallbackRate;
    const double samples = std::ceil (lookaheadSeconds * rate);
    if (samples >= (double) (INT_MAX / 2))
        return INT_MAX / 2;
    return std::max (minLookahead, (int) samples);
}

void CeilingLimiter::prepare (double rate)
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        rate = fallbackRate;

    lookaheadLength = lookaheadLengthFor (rate);
    ring.assign ((size_t) lookaheadLength, Record {});
    const int window = lookaheadLength - followerWindowOffset;
    followerLeft.prepare (window);
    followerRight.prepare (window);
    followerLinked.prepare (window);
    releaseCoeff = (float) std::exp (-1.0 / (releaseSeconds * rate));
    peakLeft.prepare();
    peakRight.prepare();
    clampCount = 0;
    reset();
}

void CeilingLimiter::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), Record {});
    writePos = 0;
    followerLeft.reset();
    followerRight.reset();
    followerLinked.reset();
    peakLeft.reset();
    peakRight.reset();
}

// A peak of 2 under a ceiling of 1 gives a gain just below 0.5.
float CeilingLimiter::requiredGain (float peak, float ceiling) noexcept
{
    if (peak <= ceiling)
        return 1.0f;
    const float ratio = ceiling / peak;
    // A NaN or infinite peak, or a ratio that underflows, mutes.
    if (! (ratio > 0.0f))
        return 0.0f;
    // Strictly below ceiling / peak, so gain * peak cannot round above the ceiling.
    return std::nextafter (ratio, 0.0f);
}

void CeilingLimiter::countClamp() noexcept
{
    if (clampCount < INT_MAX)
        ++clampCount;
}

CeilingLimiter::Output CeilingLimiter::limitLookaheadSample (float left, float right, float ceiling, float outputGain,
                                                             bool dualMono) noexcept
{
    if (lookaheadLength < 1)
        return { left * outputGain, right * outputGain, 1.0f, 1.0f };

    const float peakL = peakLeft.process (left);
    const float peakR = peakRight.process (right);

    // The peak estimate lags the input by estimateDelay samples, so it is compared with the
    // ceiling stored that many samples ago, not with the newest one.
    int estimatedSlot = writePos + lookaheadLength - TruePeakEstimator::estimateDelay;
    if (estimatedSlot >= lookaheadLength)
        estimatedSlot -= lookaheadLength;
    const float c = ring[(size_t) estimatedSlot].ceiling;

    const float gL = requiredGain (peakL, c);
    const float gR = requiredGain (peakR, c);
    // All three followers run for every sample whichever mode is set, so a change of dualMono
    // finds their histories current.
    const float ownL = followerLeft.process (gL, releaseCoeff);
    const float ownR = followerRight.process (gR, releaseCoeff);
    const float linked = followerLinked.process (std::min (gL, gR), releaseCoeff);

    // The slot at writePos holds the oldest record, so it is copied out before the new one
    // replaces it. The delay is therefore lookaheadLength samples.
    Record& slot = ring[(size_t) writePos];
    const Record delayed = slot;
    slot = Record { left, right, ceiling, outputGain, dualMono };
    writePos = (writePos + 1 == lookaheadLength) ? 0 : writePos + 1;

    const float gainL = delayed.dualMono ? ownL : linked;
    const float gainR = delayed.dualMono ? ownR : linked;

    auto limit = [this, &delayed] (float x) noexcept
    {
        if (x > delayed.ceiling)
        {
            countClamp();
            return delayed.ceiling;
        }
        if (x < -delayed.ceiling)
        {
            countClamp();
            return -delayed.ceiling;
        }
        return x;
    };

    // The clamp acts before the output gain, so that gain scales the limited signal and may lift
    // it above the ceiling.
    return { limit (delayed.left * gainL) * delayed.outputGain, limit (delayed.right * gainR) * delayed.outputGain,
             gainL, gainR };
}

void CeilingLimiter::process (float* left, float* right, int n, const float* ceiling, const float* weight,
                              const float* mid, const float* side, const float* output, bool dualMono, float& minGainL,
                              float& minGainR) noexcept
{
    minGainL = 1.0f;
    minGainR = 1.0f;
    if (left == nullptr || n <= 0)
        return;

    // The right input is fed as silence. Weight, mid and side are not read for mono.
    if (right == nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            const Output out = limitLookaheadSample (left[i], 0.0f, ceiling[i], output[i], dualMono);
            left[i] = out.left;
            minGainL = std::min (minGainL, out.gainLeft);
        }
        minGainR = minGainL;
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        float l = left[i];
        float r = right[i];
        // Mid/side gains can raise peaks, so they are applied before the limiter sees the sample.
        HardCeiling::applyPostClipMidSide (l, r, weight[i], mid[i], side[i]);
        const Output out = limitLookaheadSample (l, r, ceiling[i], output[i], dualMono);
        left[i] = out.left;
        right[i] = out.right;
        minGainL = std::min (minGainL, out.gainLeft);
        minGainR = std::min (minGainR, out.gainRight);
    }
}
