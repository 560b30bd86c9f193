#pragma once

// Range and step of each developer-page control. A slider moves only within
// its range, and the value written to the processor is clamped to it again.
struct DevValueRange
{
    double minimum, maximum, interval;

    template <typename T>
    constexpr T clamp (T v) const noexcept
    {
        return v < (T) minimum ? (T) minimum : (v > (T) maximum ? (T) maximum : v);
    }
};

namespace DevRanges
{
constexpr DevValueRange exciter { 0.0, 1.0, 0.01 };
constexpr DevValueRange rectifier { 0.0, 0.5, 0.01 };
constexpr DevValueRange transient { 0.0, 4.0, 0.01 };
constexpr DevValueRange stereoMismatch { 0.0, 0.05, 0.001 };
constexpr DevValueRange saturationPush { 0.0, 8.0, 0.01 };
constexpr DevValueRange modeGain { -6.0, 6.0, 0.01 };  // dB
constexpr DevValueRange modeTrim { -12.0, 6.0, 0.01 }; // dB
constexpr DevValueRange modeEq { 1.0, 5.0, 0.01 };     // x
constexpr DevValueRange lowCut { 0.0, 500.0, 1.0 };    // the two DSP knobs
constexpr DevValueRange grRelease { 0.01, 3.0, 0.01 }; // dB per meter tick

constexpr double grReleaseStart = 0.4;
constexpr int numPages = 4;
} // namespace DevRanges
