#include "engine/dsp/FastTanh.h"

#include "engine/dsp/Float8.h"

namespace
{
// A group whose lanes all lie on one side of |x| = 1 (the usual case for the
// knees' own tanh) skips the other side's steps.
template <typename V>
FASTTANH_INLINE V evaluateGroup (V x) noexcept
{
    const V a = abs (x);
    const V one = V::broadcast (1.0f);
    if ((a >= one).all())
        return FastTanh::evaluateLarge (x);
    if ((a < one).all())
        return FastTanh::evaluateSmall (x);
    return FastTanh::evaluate (x);
}

// Whole groups of V from the start; returns how many values were done.
template <typename V, int Width>
FASTTANH_INLINE int processGroups (const float* in, float* out, int count) noexcept
{
    int i = 0;
    for (; i + Width <= count; i += Width)
        evaluateGroup (V::load (in + i)).store (out + i);
    return i;
}

// The last values (fewer than four), in a group padded with zeros.
void processRest (const float* in, float* out, int rest) noexcept
{
    if (rest <= 0)
        return;
    float lanes[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int k = 0; k < rest; ++k)
        lanes[k] = in[k];
    evaluateGroup (Float4::load (lanes)).store (lanes);
    for (int k = 0; k < rest; ++k)
        out[k] = lanes[k];
}

#if BRASHIVORE_HAS_FLOAT8
// Compiled for AVX2 without FMA, so the operations stay the separate
// multiplies and adds of the four-wide path.
__attribute__ ((target ("avx2"))) void processInEights (const float* in, float* out, int count) noexcept
{
    const int done = processGroups<Float8, 8> (in, out, count);
    const int fours = done + processGroups<Float4, 4> (in + done, out + done, count - done);
    processRest (in + fours, out + fours, count - fours);
}

// Decided once when the library loads, so the audio thread never asks.
const bool eightWide = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#else
const bool eightWide = false;
#endif
} // namespace

void FastTanh::processInFours (const float* in, float* out, int count) noexcept
{
    const int done = processGroups<Float4, 4> (in, out, count);
    processRest (in + done, out + done, count - done);
}

void FastTanh::process (const float* in, float* out, int count) noexcept
{
#if BRASHIVORE_HAS_FLOAT8
    if (eightWide)
    {
        processInEights (in, out, count);
        return;
    }
#endif
    processInFours (in, out, count);
}

bool FastTanh::usesEightWide() noexcept { return eightWide; }
