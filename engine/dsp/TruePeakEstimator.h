#pragma once

#include "engine/dsp/Float4.h"

#include <array>

// Estimates the inter-sample peak of one channel a fixed 12 samples behind its
// input: three windowed-sinc phases (a quarter, half and three quarters of a
// sample) fill in the points between two history samples, and a parabola through
// each triple of neighbouring points catches a crest that falls between them.
class TruePeakEstimator
{
public:
    static constexpr int numTaps = 24;
    static constexpr int numPhases = 3;
    // The interpolated interval lies between the samples this many steps back
    // (and one step fewer); it is also the delay of the estimate.
    static constexpr int estimateDelay = 12;
    static constexpr double kaiserBeta = 6.0;
    static constexpr double kaiserHalfWidth = 12.0;
    // processBlock works through its input in passes of this many outputs,
    // computed in groups of `blockGroup` that stay in registers.
    static constexpr int blockChunk = 64;
    static constexpr int blockGroup = 8; // two lanes of four

    using PhaseTaps = std::array<float, numTaps>;
    using Taps = std::array<PhaseTaps, numPhases>;

    TruePeakEstimator();

    // Windowed-sinc taps for phases j / 4 (j = 1, 2, 3), each phase normalised to
    // unit sum so DC passes unchanged. Independent of the sample rate.
    static Taps designTaps();

    void prepare();
    void reset() noexcept;

    // Feeds x and returns the estimated peak magnitude of the samples 12 and 11
    // steps back and the interval between them (held for one extra sample).
    float process (float x) noexcept;

    // The same for n inputs at once: peaks[i] is what process (input[i]) would
    // return, bit for bit. The three dot products run across neighbouring
    // outputs (each one still summed in process()'s tap order), so they vectorise.
    void processBlock (const float* input, float* peaks, int n) noexcept;

    const Taps& getTaps() const noexcept { return taps; }

private:
    Taps taps {};
    // Each tap repeated across four lanes, for processBlock.
    std::array<std::array<Float4, numTaps>, numPhases> wideTaps {};
    // The last 24 inputs stored twice, so the 24-sample window starting at
    // writePos + 1 is always contiguous.
    std::array<float, 2 * numTaps> history {};
    int writePos = 0;
    float previousLast = 0.0f;     // i3 of the previous call
    float previousEstimate = 0.0f;
};
