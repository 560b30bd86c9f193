#include "engine/dsp/TruePeakEstimator.h"

#include <algorithm>
#include <cmath>

namespace
{
// Modified Bessel function of the first kind, order 0, by its power series.
double besselI0 (double x) noexcept
{
    const double quarterSquare = 0.25 * x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 64; ++k)
    {
        term *= quarterSquare / ((double) k * (double) k);
        sum += term;
        if (term < sum * 1.0e-17)
            break;
    }
    return sum;
}

double kaiser (double t) noexcept
{
    const double u = t / TruePeakEstimator::kaiserHalfWidth;
    if (std::fabs (u) >= 1.0)
        return 0.0;
    return besselI0 (TruePeakEstimator::kaiserBeta * std::sqrt (1.0 - u * u)) / besselI0 (TruePeakEstimator::kaiserBeta);
}

double sinc (double t) noexcept
{
    if (t == 0.0)
        return 1.0;
    const double x = 3.14159265358979323846 * t;
    return std::sin (x) / x;
}

// |x - (a - n)^2 / (8 (a - 2x + n))|: the crest of the parabola through
// (-1, a), (0, x), (1, n), used only where x is a local extreme of the triple.
// Branch-free: on noise these tests are unpredictable, and a vertex computed
// for a rejected triple (even a division by zero) is simply not selected.
inline float withVertex (float a, float x, float n, float best) noexcept
{
    const float ax = std::fabs (x);
    const float curvature = a - 2.0f * x + n;
    const float d = a - n;
    const float vertex = std::fabs (x - d * d / (8.0f * curvature));
    const bool isCrest = (ax >= std::fabs (a)) & (ax >= std::fabs (n)) & (x * curvature < 0.0f);
    return (isCrest & (vertex > best)) ? vertex : best;
}

// withVertex for four triples side by side, lane for lane the same operations.
inline Float4 withVertex (Float4 a, Float4 x, Float4 n, Float4 best) noexcept
{
    const Float4 ax = abs (x);
    const Float4 curvature = a - Float4::broadcast (2.0f) * x + n;
    const Float4 d = a - n;
    const Float4 vertex = abs (x - d * d / (Float4::broadcast (8.0f) * curvature));
    const Float4::Mask isCrest = (ax >= abs (a)) & (ax >= abs (n)) & (x * curvature < Float4::broadcast (0.0f));
    return select (isCrest & (vertex > best), vertex, best);
}

// The peak of the interval between b (12 steps back) and c (11 steps back)
// from the three interpolated points; z is the previous interval's last point.
inline float intervalPeak (float z, float b, float i1, float i2, float i3, float c) noexcept
{
    float estimate = std::max (std::max (std::fabs (b), std::fabs (i1)), std::max (std::fabs (i2), std::fabs (i3)));
    estimate = withVertex (z, b, i1, estimate);
    estimate = withVertex (b, i1, i2, estimate);
    estimate = withVertex (i1, i2, i3, estimate);
    estimate = withVertex (i2, i3, c, estimate);
    return estimate;
}

inline Float4 intervalPeak (Float4 z, Float4 b, Float4 i1, Float4 i2, Float4 i3, Float4 c) noexcept
{
    Float4 estimate = max (max (abs (b), abs (i1)), max (abs (i2), abs (i3)));
    estimate = withVertex (z, b, i1, estimate);
    estimate = withVertex (b, i1, i2, estimate);
    estimate = withVertex (i1, i2, i3, estimate);
    estimate = withVertex (i2, i3, c, estimate);
    return estimate;
}
} // namespace

TruePeakEstimator::TruePeakEstimator()
{
    prepare();
}

TruePeakEstimator::Taps TruePeakEstimator::designTaps()
{
    Taps result {};
    for (int j = 1; j <= numPhases; ++j)
    {
        std::array<double, numTaps> raw {};
        double sum = 0.0;
        for (int k = 0; k < numTaps; ++k)
        {
            // Both factors are even functions; evaluating them at |t| keeps the
            // half-sample phase exactly symmetric.
            const double t = std::fabs ((double) (k - 11) - (double) j / 4.0);
            raw[(size_t) k] = sinc (t) * kaiser (t);
            sum += raw[(size_t) k];
        }
        for (int k = 0; k < numTaps; ++k)
            result[(size_t) (j - 1)][(size_t) k] = (float) (raw[(size_t) k] / sum);
    }
    return result;
}

void TruePeakEstimator::prepare()
{
    taps = designTaps();
    for (size_t j = 0; j < (size_t) numPhases; ++j)
        for (size_t k = 0; k < (size_t) numTaps; ++k)
            wideTaps[j][k] = Float4::broadcast (taps[j][k]);
    reset();
}

void TruePeakEstimator::reset() noexcept
{
    history.fill (0.0f);
    writePos = 0;
    previousLast = 0.0f;
    previousEstimate = 0.0f;
}

float TruePeakEstimator::process (float x) noexcept
{
    // The window is the 23 older samples starting at writePos + 1, then x. The
    // dot products read x from a register: loading it back right after storing
    // it would stall on store forwarding.
    const float* older = history.data() + writePos + 1;
    float i1 = taps[0][numTaps - 1] * x;
    float i2 = taps[1][numTaps - 1] * x;
    float i3 = taps[2][numTaps - 1] * x;
    for (int k = numTaps - 2; k >= 0; --k)
    {
        const float s = older[k];
        i1 += taps[0][(size_t) k] * s;
        i2 += taps[1][(size_t) k] * s;
        i3 += taps[2][(size_t) k] * s;
    }
    const float b = older[numTaps - 1 - estimateDelay];
    const float c = older[numTaps - estimateDelay];

    history[(size_t) writePos] = x;
    history[(size_t) (writePos + numTaps)] = x;
    writePos = (writePos + 1 == numTaps) ? 0 : writePos + 1;

    const float estimate = intervalPeak (previousLast, b, i1, i2, i3, c);

    const float result = std::max (estimate, previousEstimate);
    previousEstimate = estimate;
    previousLast = i3;
    return result;
}

void TruePeakEstimator::processBlock (const float* input, float* peaks, int n) noexcept
{
    constexpr int older = numTaps - 1;
    static_assert (blockChunk % blockGroup == 0, "whole groups fill a pass");

    // window[j] is the input older - j steps before the pass's first output;
    // output i reads window[i .. i + older]. Groups may run past the pass's
    // end into the zeros, whose results are never used.
    float window[older + blockChunk] {};
    float i1[blockChunk], i2[blockChunk], i3Before[blockChunk + 1], estimatesBefore[blockChunk + 1], peakOut[blockChunk];
    float* const i3 = i3Before + 1;
    float* const estimates = estimatesBefore + 1;
    std::copy_n (history.data() + writePos + 1, older, window);

    const auto& t1 = wideTaps[0];
    const auto& t2 = wideTaps[1];
    const auto& t3 = wideTaps[2];

    for (int offset = 0; offset < n; offset += blockChunk)
    {
        const int length = std::min (blockChunk, n - offset);
        std::copy_n (input + offset, length, window + older);

        // Eight outputs at a time: two lanes of four per phase, each output's
        // sum built tap by tap in process()'s order.
        for (int g = 0; g < length; g += blockGroup)
        {
            const float* w = window + g;
            const Float4 xa = Float4::load (w + older), xb = Float4::load (w + older + 4);
            const Float4 l1 = t1[older], l2 = t2[older], l3 = t3[older];
            Float4 a1 = l1 * xa, b1 = l1 * xb;
            Float4 a2 = l2 * xa, b2 = l2 * xb;
            Float4 a3 = l3 * xa, b3 = l3 * xb;
            for (int k = older - 1; k >= 0; --k)
            {
                const Float4 sa = Float4::load (w + k), sb = Float4::load (w + k + 4);
                const Float4 c1 = t1[(size_t) k], c2 = t2[(size_t) k], c3 = t3[(size_t) k];
                a1 += c1 * sa;
                b1 += c1 * sb;
                a2 += c2 * sa;
                b2 += c2 * sb;
                a3 += c3 * sa;
                b3 += c3 * sb;
            }
            a1.store (i1 + g);
            b1.store (i1 + g + 4);
            a2.store (i2 + g);
            b2.store (i2 + g + 4);
            a3.store (i3 + g);
            b3.store (i3 + g + 4);
        }

        // i3 is kept one slot to the right of its array start so that the
        // previous interval's last point sits before it; likewise estimates.
        constexpr int bBack = older - estimateDelay;
        i3Before[0] = previousLast;
        estimatesBefore[0] = previousEstimate;
        for (int i = 0; i < length; i += 4)
        {
            const Float4 peak = intervalPeak (Float4::load (i3Before + i), Float4::load (window + i + bBack),
                                              Float4::load (i1 + i), Float4::load (i2 + i), Float4::load (i3 + i),
                                              Float4::load (window + i + bBack + 1));
            peak.store (estimates + i);
        }
        for (int i = 0; i < length; i += 4)
            max (Float4::load (estimates + i), Float4::load (estimatesBefore + i)).store (peakOut + i);
        std::copy_n (peakOut, length, peaks + offset);
        previousEstimate = estimates[length - 1];
        previousLast = i3[length - 1];

        // The pass's last `older` inputs start the next window.
        std::copy_n (window + length, older, window);
        std::fill (window + older, window + older + blockChunk, 0.0f);
    }

    if (n > 0)
    {
        // The history as process() would leave it: the last numTaps inputs in
        // order, stored twice, writing next at 0. window[0 .. older) now holds
        // the last `older` of them; the one before comes from the input or the
        // old history.
        const float oldest = n > older ? input[n - 1 - older] : history[(size_t) (writePos + n)];
        history[0] = oldest;
        std::copy_n (window, older, history.data() + 1);
        std::copy_n (history.data(), numTaps, history.data() + numTaps);
        writePos = 0;
    }
}
