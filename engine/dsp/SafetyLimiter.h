#pragma once

#include "engine/dsp/LinearSmoother.h"

// The last stage before the output: keeps the signal just below full scale.
// "Safe" and "Aggro" differ only in how fast the gain recovers; "Off" fades the
// limiter's effect out instead of switching it off mid-signal.
class SafetyLimiter
{
public:
    enum Mode
    {
        off = 0,
        safe = 1,
        aggro = 2
    };

    static constexpr float threshold = 0.9988487f;  // -0.01 dBFS
    static constexpr float hardLimit = 0.9996546f;  // -0.003 dBFS
    static constexpr double safeRelease = 0.15;     // seconds
    static constexpr double aggroRelease = 0.01;    // seconds
    static constexpr float fadeSeconds = 0.03f;     // on/off and coefficient ramps
    static constexpr float offLevel = 1.0e-6f;      // wet amount treated as fully off
    static constexpr double rateTolerance = 0.5;    // Hz
    // Below this the reduction no longer changes 1 - reduction in float.
    static constexpr float negligibleReduction = 1.0e-9f;

    SafetyLimiter() noexcept;

    // hostRate: the host's raw rate, for the ramp lengths (<= 0 makes them jump);
    // rate: the chain rate for the release coefficient (> 0); mode: the raw
    // choice truncated to an integer (anything but off and aggro acts as safe).
    void prepare (double hostRate, double rate, int mode) noexcept;
    // Gains back to 1; smoothers untouched.
    void reset() noexcept;
    // Per sub-block: a new mode or a rate more than 0.5 Hz away sets the release
    // target and the on/off target.
    void update (int mode, double rate) noexcept;
    // First two channels only; mono when numChannels == 1.
    void process (float* const* channels, int numChannels, int n) noexcept;

    static float releaseCoefficient (int mode, double rate) noexcept;

    int getMode() const noexcept { return mode; }
    float getLinkedGain() const noexcept { return linkedGain.gain; }
    float getMonoGain() const noexcept { return monoGain.gain; }
    const LinearSmoother& getOnSmoother() const noexcept { return onSmoother; }
    const LinearSmoother& getReleaseSmoother() const noexcept { return releaseSmoother; }

private:
    int mode = safe;
    double coefficientRate = 44100.0;
    float releaseCoeff = 0.0f;
    LinearSmoother onSmoother;      // wet amount, 0..1
    LinearSmoother releaseSmoother; // per-sample release coefficient
    struct GainState
    {
        float gain = 1.0f;
        float reduction = 0.0f; // 1 - gain, what the release decays

        void follow (float peak, float release) noexcept;
    };

    // process() while neither smoother ramps; right is null in mono.
    void processSteady (float* left, float* right, int n) noexcept;
    // Whether some sample of either channel (right may be null) lies beyond the threshold.
    static bool anyOverThreshold (const float* left, const float* right, int n) noexcept;

    GainState monoGain;   // the channel's own gain, used in mono
    GainState linkedGain; // shared gain, used in stereo
};
