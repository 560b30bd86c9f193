#include "TruePeakEstimator.h"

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

    const float z = previousLast;

    float estimate = std::max (std::max (std::fabs (b), std::fabs (i1)), std::max (std::fabs (i2), std::fabs (i3)));
    estimate = withVertex (z, b, i1, estimate);
    estimate = withVertex (b, i1, i2, estimate);
    estimate = withVertex (i1, i2, i3, estimate);
    estimate = withVertex (i2, i3, c, estimate);

    const float result = std::max (estimate, previousEstimate);
    previousEstimate = estimate;
    previousLast = i3;
    return result;
}
