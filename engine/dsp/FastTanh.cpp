#include "engine/dsp/FastTanh.h"

namespace
{
// A group of four whose lanes all lie on one side of |x| = 1 (the usual case
// for the knees' own tanh) skips the other side's steps.
FASTTANH_INLINE Float4 evaluateGroup (Float4 x) noexcept
{
    const Float4 a = abs (x);
    const Float4 one = Float4::broadcast (1.0f);
    if ((a >= one).all())
        return FastTanh::evaluateLarge (x);
    if ((a < one).all())
        return FastTanh::evaluateSmall (x);
    return FastTanh::evaluate (x);
}
} // namespace

void FastTanh::process (const float* in, float* out, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        evaluateGroup (Float4::load (in + i)).store (out + i);
    const int rest = count - i;
    if (rest > 0)
    {
        float lanes[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        for (int k = 0; k < rest; ++k)
            lanes[k] = in[i + k];
        evaluateGroup (Float4::load (lanes)).store (lanes);
        for (int k = 0; k < rest; ++k)
            out[i + k] = lanes[k];
    }
}
