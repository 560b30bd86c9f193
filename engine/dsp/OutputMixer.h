#pragma once

#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/WholeSampleDelay.h"

#include <array>

// Last stage of a sub-block: crossfades between the processed signal and the
// latency-aligned dry signal for "Bypass", applies the oversampling switch
// fade, mutes any last runaway sample and measures the output peaks.
class OutputMixer
{
public:
    static constexpr int maxChannels = 2;
    static constexpr float fullyDry = 1.0e-6f;      // processed share at or below: the dry signal alone
    static constexpr float fullyWet = 0.999999f;    // processed share at or above: the processed signal alone

    // Delay lines for 0..max(1, maxDelay).
    void prepare (double hostRate, int maxDelay, int maxBlock);
    // Clears the delay lines.
    void reset() noexcept;

    // bypassMix: the processed share (1 = processed, 0 = aligned dry). When it is
    // not ramping at the start, its value holds for the whole sub-block and it is
    // brought to its target at the end; else it advances once per sample.
    // switchGains: n per-sample gains (null means 1). The dry signal is delayed
    // by clamp(alignDelay, 0, maxDelay). peakL/peakR: largest |output| per
    // channel, peakR = peakL in mono. Returns true when a sample was not finite
    // or beyond +-64 (it is replaced by 0).
    bool process (float* const* out, const float* const* dry, int numChannels, int n, int alignDelay,
                  LinearSmoother& bypassMix, const float* switchGains, float& peakL, float& peakR) noexcept;

private:
    // The fully processed case of one channel: sanitise, switch gain, peak.
    static bool applySwitchGain (float* out, const float* gains, int n, float& peak) noexcept;

    std::array<WholeSampleDelay, maxChannels> mixDryDelay;
    int maxDelay = 0;
};
