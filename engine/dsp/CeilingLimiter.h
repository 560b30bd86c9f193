#pragma once

#include "engine/dsp/SlidingMinFollower.h"
#include "engine/dsp/TruePeakEstimator.h"

#include <vector>

// Lookahead ceiling of the oversampled paths. Each sample's true-peak estimate
// sets a required gain; three followers (left, right, linked) turn those into
// smooth gains that are fully down by the time the sample leaves the
// lookahead ring, so the limiter needs no hard clamp in normal use.
class CeilingLimiter
{
public:
    static constexpr int minLookahead = 13;
    static constexpr double lookaheadSeconds = 0.002;
    static constexpr double releaseSeconds = 0.02;
    static constexpr double fallbackRate = 44100.0;
    // The peak estimate describes the sample 12 steps back; a follower window of
    // lookaheadLength - 11 therefore covers it until it leaves the ring.
    static constexpr int followerWindowOffset = TruePeakEstimator::estimateDelay - 1;
    // process() runs its stages over chunks of this many samples.
    static constexpr int blockChunk = 64;

    struct Output
    {
        float left, right;         // delayed, limited, times the record's output gain
        float gainLeft, gainRight; // gains applied (before any clamp and the output gain)
    };

    CeilingLimiter();

    // rate > 0 (anything else is taken as 44100). Allocates; not for the audio thread.
    void prepare (double rate);
    // Empties the ring, the followers and the true-peak histories.
    void reset() noexcept;

    // max(13, ceil(0.002 * rate)), the product formed in double.
    static int lookaheadLengthFor (double rate) noexcept;

    int getLookaheadLength() const noexcept { return lookaheadLength; }
    float getReleaseCoeff() const noexcept { return releaseCoeff; }
    // Samples (per channel) that still needed the safety clamp at the output.
    int getClampCount() const noexcept { return clampCount; }

    // One stereo sample through the ring; in mono pass 0 for right.
    Output limitLookaheadSample (float left, float right, float ceiling, float outputGain, bool dualMono) noexcept;

    // Post-clip mid/side (stereo), then the lookahead limiter, on a host-rate
    // block; right == nullptr in mono (weight, mid and side are then unused).
    // minGainL/R: the block's smallest applied gain per channel (right = left in
    // mono; 1 when n <= 0).
    void process (float* left, float* right, int n, const float* ceiling, const float* weight, const float* mid,
                  const float* side, const float* output, bool dualMono, float& minGainL, float& minGainR) noexcept;

private:
    struct Record
    {
        float left = 0.0f;
        float right = 0.0f;
        float ceiling = 1.0f;
        float outputGain = 1.0f;
        bool dualMono = false;
    };

    static float requiredGain (float peak, float ceiling) noexcept;
    void countClamp() noexcept;
    // The safety clamp at the output (counted when it acts).
    float limitToCeiling (float x, float ceiling) noexcept;

    std::vector<Record> ring;
    int writePos = 0;
    int lookaheadLength = 0;

    TruePeakEstimator peakLeft, peakRight;
    SlidingMinFollower followerLeft, followerRight, followerLinked;
    float releaseCoeff = 0.0f;
    int clampCount = 0;
};
