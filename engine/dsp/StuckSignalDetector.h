#pragma once

#include <array>

// Finds a chain whose output has frozen at a DC level that its input cannot
// explain, so the caller can reset it. Legitimate audio must never trip it: a
// clipper driven by a one-sided (DC-offset) input also gives a constant output,
// so besides the frozen output the input has to rule clipping out:
//  - the dry input, taken as a point (left, right) (mono: on a line), left every
//    half-plane through the origin during the frozen run (it took both
//    polarities, or was silent). Gains, mid/side weights and filters that keep
//    DC are linear, so no setting of them turns such an input into a signal of
//    one polarity; only that can hold a saturating curve at one level;
//  - the frozen level is not the clip level (the ceiling times the output gain,
//    capped by the safety limiter's threshold), which a clipped signal sits at.
// Input evidence from the first `guard` samples of a run, and from the last
// `guard` samples before firing, is not trusted: the output lags the dry input
// by the chain's latency, so a freshly changed input has not reached it yet.
class StuckSignalDetector
{
public:
    static constexpr int maxChannels = 2;

    // Frozen output, and the input not explaining it.
    static constexpr float outputMeanMin = 0.05f;
    static constexpr float frozenMax = 0.0015f;
    static constexpr float inputMovingMin = 0.003f;
    static constexpr float meanMismatchMin = 0.02f;
    static constexpr float inputQuietMax = 0.0015f;
    static constexpr float inputSilentMax = 1.0e-5f;

    static constexpr double slowSeconds = 0.04;   // means
    static constexpr double fastSeconds = 0.012;  // deviations and changes
    static constexpr double limitSeconds = 0.5;   // frozen this long: stuck
    static constexpr int minLimit = 1024;
    static constexpr double fallbackRate = 44100.0;

    // Latency guard: at least 10 ms (and 16 samples) plus what the caller allows.
    static constexpr double guardSeconds = 0.01;
    static constexpr int minGuard = 16;

    // Clip level band: a frozen |output| within it is taken as legitimate clipping.
    static constexpr float clipLevelLow = 0.98f;
    static constexpr float clipLevelHigh = 1.001f;
    static constexpr float safetyLimiterThreshold = 0.9988487f;

    // latencyAllowance: the largest delay (samples) between the dry input and the
    // output the detector sees; added to the 10 ms guard.
    void prepare (double hostRate, int latencyAllowance = 0) noexcept;
    // All state zero.
    void reset() noexcept;

    // active = realtime (not offline) && "Bypass" off && no oversampling switch
    // active && the dry buffer has enough channels; inactive zeroes the state.
    // out = chain output, dry = the sub-block's dry input (first two channels are
    // watched). ceiling = per-sample linear ceiling, outputGain = per-sample
    // output gain (either may be null: no ceiling means no clip-level test, no
    // gain means 1). Returns true when the chain is stuck; the state is then
    // zeroed, ready for the caller's reset.
    bool process (const float* const* out, const float* const* dry, int numChannels, int n,
                  const float* ceiling, bool active, const float* outputGain = nullptr) noexcept;

    int getLimit() const noexcept { return limit; }
    int getGuard() const noexcept { return guard; }
    // Consecutive stuck samples of a channel (tests and diagnostics).
    int getRun (int channel) const noexcept;

private:
    // Smallest arc holding the directions of the input points seen in a run.
    struct PolaritySpan
    {
        bool hasPoint = false;
        bool contradicted = false;
        double low = 0.0;
        double width = 0.0;

        void clear() noexcept { *this = PolaritySpan(); }
        void add (double angle) noexcept;
    };

    struct ChannelState
    {
        float outMean = 0, inMean = 0;
        float outDev = 0, outChange = 0;
        float inDev = 0, inChange = 0;
        float prevOut = 0, prevIn = 0;
        int run = 0;
        int sinceContradiction = -1;
        PolaritySpan span;
    };

    static bool isSilent (const ChannelState& s) noexcept;
    // No run in progress: judging a sample that is not a candidate changes nothing.
    static bool isCleared (const ChannelState& s) noexcept;
    // The whole block when no channel has a run and no sample can start one;
    // false (state untouched) otherwise.
    bool runQuietBlock (const float* const* out, const float* const* dry, int channels, int n) noexcept;
    void endRun (ChannelState& s) noexcept;
    bool atClipLevel (float y, int i, const float* ceiling, const float* outputGain) const noexcept;

    std::array<ChannelState, maxChannels> state {};
    float slowCoeff = 0.0f;
    float fastCoeff = 0.0f;
    int limit = 22050;
    int guard = 441;
};
