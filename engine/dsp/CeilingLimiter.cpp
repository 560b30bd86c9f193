/*
 * Delays the audio in a ring while a smoothed gain falls in time for each peak, then clamps what
 * still exceeds the ceiling. Samples go through the true-peak estimators, requiredGain() and three
 * followers (left, right and linked); the gain is applied to the record leaving the ring. Each
 * record carries its own ceiling, output gain and dual-mono flag, so a settings change takes
 * effect with the samples it arrived with. process() and limitLookaheadSample() share the ring,
 * estimators and followers, and must stay equivalent.
 */
#include "engine/dsp/CeilingLimiter.h"

#include "engine/dsp/HardCeiling.h"

#include <algorithm>
#include <climits>
#include <cmath>

CeilingLimiter::CeilingLimiter()
{
    prepare (fallbackRate);
}

int CeilingLimiter::lookaheadLengthFor (double rate) noexcept
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        rate = fallbackRate;
    const double samples = std::ceil (lookaheadSeconds * rate);
    // Half of INT_MAX keeps sums such as writePos + lookaheadLength within int.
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
    // A peak is only known estimateDelay samples after it arrives, and the averaged gain needs a
    // full window to come down, so the window must be shorter than the ring for the gain to arrive
    // in time.
    const int window = lookaheadLength - followerWindowOffset;
    followerLeft.prepare (window);
    followerRight.prepare (window);
    followerLinked.prepare (window);
    releaseCoeff = (float) std::exp (-1.0 / (releaseSeconds * rate));
    peakLeft.prepare();
    peakRight.prepare();
    // Cleared here and not in reset(), so the count survives a reset of the audio state.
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

// For peak 2 and ceiling 1 the ratio is 0.5 and the result the next float below it, about
// 0.49999997, which brings the peak to about 0.99999994.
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

// Saturates, since incrementing past INT_MAX would be undefined behaviour.
void CeilingLimiter::countClamp() noexcept
{
    if (clampCount < INT_MAX)
        ++clampCount;
}

// Last stage after the gain: it catches what the smoothed gain leaves above the ceiling and counts
// each clamped sample.
float CeilingLimiter::limitToCeiling (float x, float ceiling) noexcept
{
    if (x > ceiling)
    {
        countClamp();
        return ceiling;
    }
    if (x < -ceiling)
    {
        countClamp();
        return -ceiling;
    }
    return x;
}

CeilingLimiter::Output CeilingLimiter::limitLookaheadSample (float left, float right, float ceiling, float outputGain,
                                                             bool dualMono) noexcept
{
    if (lookaheadLength < 1)
        return { left * outputGain, right * outputGain, 1.0f, 1.0f };

    const float peakL = peakLeft.process (left);
    const float peakR = peakRight.process (right);

    // Steps back estimateDelay records from the write position, wrapping round the ring. With a
    // ring of 8, a delay of 3 and writePos 1, the slot is 6, reached by way of 0 and 7.
    int estimatedSlot = writePos + lookaheadLength - TruePeakEstimator::estimateDelay;
    if (estimatedSlot >= lookaheadLength)
        estimatedSlot -= lookaheadLength;
    const float c = ring[(size_t) estimatedSlot].ceiling;

    const float gL = requiredGain (peakL, c);
    const float gR = requiredGain (peakR, c);
    const float ownL = followerLeft.process (gL, releaseCoeff);
    const float ownR = followerRight.process (gR, releaseCoeff);
    // All three followers run whatever the mode, so when delayed records switch between dual mono
    // and linked, the other gain is already up to date.
    const float linked = followerLinked.process (std::min (gL, gR), releaseCoeff);

    Record& slot = ring[(size_t) writePos];
    // Must be a copy: the next line overwrites the slot that holds the oldest record.
    const Record delayed = slot;
    slot = Record { left, right, ceiling, outputGain, dualMono };
    writePos = (writePos + 1 == lookaheadLength) ? 0 : writePos + 1;

    const float gainL = delayed.dualMono ? ownL : linked;
    const float gainR = delayed.dualMono ? ownR : linked;

    // The output gain comes after the clamp, so the final level is bounded by ceiling times output
    // gain, not by the ceiling alone.
    return { limitToCeiling (delayed.left * gainL, delayed.ceiling) * delayed.outputGain,
             limitToCeiling (delayed.right * gainR, delayed.ceiling) * delayed.outputGain, gainL, gainR };
}

// Works in place. weight, mid and side are read only when there is a right channel; ceiling and
// output need n entries either way. minGainL and minGainR return the lowest gains applied in this
// call, 1 when nothing is processed, and for mono both report the left one.
void CeilingLimiter::process (float* left, float* right, int n, const float* ceiling, const float* weight,
                              const float* mid, const float* side, const float* output, bool dualMono, float& minGainL,
                              float& minGainR) noexcept
{
    minGainL = 1.0f;
    minGainR = 1.0f;
    if (left == nullptr || n <= 0)
        return;

    // The chunked path looks estimateDelay records back, so the ring has to hold more records than
    // that.
    if (lookaheadLength < TruePeakEstimator::estimateDelay + 1)
    {
        // Unprepared: the sample-by-sample path handles it.
        for (int i = 0; i < n; ++i)
        {
            float l = left[i];
            float r = right != nullptr ? right[i] : 0.0f;
            if (right != nullptr)
                HardCeiling::applyPostClipMidSide (l, r, weight[i], mid[i], side[i]);
            const Output out = limitLookaheadSample (l, r, ceiling[i], output[i], dualMono);
            left[i] = out.left;
            if (right != nullptr)
                right[i] = out.right;
            minGainL = std::min (minGainL, out.gainLeft);
            minGainR = std::min (minGainR, out.gainRight);
        }
        if (right == nullptr)
            minGainR = minGainL;
        return;
    }

    // The same steps as limitLookaheadSample, one stage at a time over a chunk:
    // the estimates and the followers only look at their own inputs, so each
    // runs as a tight loop of its own.
    constexpr int delay = TruePeakEstimator::estimateDelay;
    float inL[blockChunk], inR[blockChunk], peakL[blockChunk], peakR[blockChunk], gainL[blockChunk], gainR[blockChunk],
        gainMin[blockChunk], ownL[blockChunk], ownR[blockChunk], linked[blockChunk];

    for (int offset = 0; offset < n; offset += blockChunk)
    {
        const int length = std::min (blockChunk, n - offset);
        const float* c = ceiling + offset;

        if (right != nullptr)
        {
            for (int i = 0; i < length; ++i)
            {
                float l = left[offset + i];
                float r = right[offset + i];
                HardCeiling::applyPostClipMidSide (l, r, weight[offset + i], mid[offset + i], side[offset + i]);
                inL[i] = l;
                inR[i] = r;
            }
        }
        else
        {
            std::copy_n (left + offset, length, inL);
            // Silence on the right normally asks for no reduction, so the linked gain then follows
            // the left channel.
            std::fill_n (inR, length, 0.0f);
        }

        peakLeft.processBlock (inL, peakL, length);
        peakRight.processBlock (inR, peakR, length);

        // Each estimate is measured against the ceiling of the sample it
        // describes, `delay` steps back: still in the ring for the first ones.
        const int fromRing = std::min (delay, length);
        // The ring is not written until the last loop of the chunk, so here it still ends with the
        // previous chunk. With a delay of 4, samples 0 to 3 take their ceilings from the ring and
        // sample 4 uses c[0].
        int slot = writePos + lookaheadLength - delay;
        if (slot >= lookaheadLength)
            slot -= lookaheadLength;
        for (int i = 0; i < fromRing; ++i)
        {
            const float estimateCeiling = ring[(size_t) slot].ceiling;
            gainL[i] = requiredGain (peakL[i], estimateCeiling);
            gainR[i] = requiredGain (peakR[i], estimateCeiling);
            slot = (slot + 1 == lookaheadLength) ? 0 : slot + 1;
        }
        for (int i = fromRing; i < length; ++i)
        {
            gainL[i] = requiredGain (peakL[i], c[i - delay]);
            gainR[i] = requiredGain (peakR[i], c[i - delay]);
        }
        for (int i = 0; i < length; ++i)
            gainMin[i] = std::min (gainL[i], gainR[i]);

        followerLeft.processBlock (gainL, ownL, length, releaseCoeff);
        followerRight.processBlock (gainR, ownR, length, releaseCoeff);
        followerLinked.processBlock (gainMin, linked, length, releaseCoeff);

        // Writing to left and right is harmless to later steps, because the chunk's input was
        // copied to inL and inR. Records enter the ring after the mid/side stage but before any
        // gain.
        for (int i = 0; i < length; ++i)
        {
            Record& record = ring[(size_t) writePos];
            const Record delayed = record;
            record = Record { inL[i], inR[i], c[i], output[offset + i], dualMono };
            writePos = (writePos + 1 == lookaheadLength) ? 0 : writePos + 1;

            const float gL = delayed.dualMono ? ownL[i] : linked[i];
            const float gR = delayed.dualMono ? ownR[i] : linked[i];
            left[offset + i] = limitToCeiling (delayed.left * gL, delayed.ceiling) * delayed.outputGain;
            minGainL = std::min (minGainL, gL);
            if (right != nullptr)
            {
                right[offset + i] = limitToCeiling (delayed.right * gR, delayed.ceiling) * delayed.outputGain;
                minGainR = std::min (minGainR, gR);
            }
        }
    }
    if (right == nullptr)
        minGainR = minGainL;
}
