#pragma once

#include <cmath>

// The chain's one ramp: gains, mix amounts, filter cutoffs and switch amounts
// move linearly over rampLength samples. Setting the same target again (within
// one float ulp of the larger magnitude) leaves a running ramp alone.
struct LinearSmoother
{
    float current = 0.0f;
    float target = 0.0f;
    int remaining = 0;
    float step = 0.0f;
    int rampLength = 0;

    // Samples in `seconds` at `rate`, with the product formed in double from the
    // single-precision constant (0.03f gives 1322 samples at 44.1 kHz, not 1323).
    static int rampSamples (double rate, float seconds) noexcept
    {
        if (! (rate > 0.0))
            return 0;
        return (int) std::floor (rate * (double) seconds);
    }

    void setRampLength (int samples) noexcept { rampLength = samples > 0 ? samples : 0; }

    void setCurrentAndTarget (float value) noexcept
    {
        current = target = value;
        remaining = 0;
        step = 0.0f;
    }

    static bool sameTarget (float a, float b) noexcept
    {
        if (a == b)
            return true;
        if (! std::isfinite (a) || ! std::isfinite (b))
            return false;
        const float larger = std::fmax (std::fabs (a), std::fabs (b));
        return std::fabs (a - b) <= larger * 1.1920928955078125e-07f; // 2^-23
    }

    void setTarget (float newTarget) noexcept
    {
        if (sameTarget (newTarget, target))
            return;
        if (rampLength < 1)
        {
            setCurrentAndTarget (newTarget);
            return;
        }
        target = newTarget;
        remaining = rampLength;
        step = (target - current) / (float) rampLength;
    }

    bool isRamping() const noexcept { return remaining > 0; }

    float advance() noexcept
    {
        if (remaining > 0)
        {
            current = (remaining == 1) ? target : current + step;
            --remaining;
        }
        return current;
    }

    // Advances n samples, with exactly the result of n calls of advance().
    void skip (int n) noexcept
    {
        for (; n > 0 && remaining > 0; --n)
            advance();
    }
};
