/*
 * Limits a block in place, in mono or stereo, four samples at a time with a one-sample loop for
 * the remainder. The two loops have to stay in step operation by operation, or a sample's value
 * would depend on where it falls in the block.
 */
#include "engine/dsp/HardCeiling.h"

#include "engine/dsp/Float4.h"

namespace
{
// std::clamp (v, -c, c) lane by lane: v < -c ? -c : (c < v ? c : v).
Float4 clampToCeiling (Float4 v, Float4 c) noexcept
{
    const Float4 low = negatedWhere (Float4::Mask::lanes (true, true, true, true), c);
    // With c = 1, a v of 1.5 fails the first test, passes the second and becomes 1. A NaN fails
    // both and passes through, as it does in std::clamp.
    return select (v < low, low, select (c < v, c, v));
}
} // namespace

void HardCeiling::process (float* left, float* right, int n, const float* ceiling, const float* weight,
                           const float* mid, const float* side, const float* output) noexcept
{
    if (left == nullptr || n <= 0)
        return;

    // Four samples at a time with the same operations as the one-sample
    // steps below (which take the rest).
    int i = 0;
    if (right == nullptr)
    {
        for (; i + 4 <= n; i += 4)
            (clampToCeiling (Float4::load (left + i), Float4::load (ceiling + i)) * Float4::load (output + i)).store (left + i);
        for (; i < n; ++i)
        {
            // std::clamp needs its low bound not to exceed the high one, so a ceiling value must
            // not be negative.
            const float c = ceiling[i];
            left[i] = std::clamp (left[i], -c, c) * output[i];
        }
        return;
    }

    const Float4 zero = Float4::broadcast (0.0f), one = Float4::broadcast (1.0f);
    const Float4 half = Float4::broadcast (sqrtHalf), minWeight = Float4::broadcast (minPostClipWeight);
    for (; i + 4 <= n; i += 4)
    {
        const Float4 c = Float4::load (ceiling + i);
        Float4 l = clampToCeiling (Float4::load (left + i), c);
        Float4 r = clampToCeiling (Float4::load (right + i), c);
        // applyPostClipMidSide where its weight is heard, then the ceiling again.
        Float4 w = Float4::load (weight + i);
        // A NaN weight survives this clamp, but the comparison below is then false and the pair is
        // left alone.
        w = select (w < zero, zero, select (one < w, one, w));
        const Float4::Mask heard = w > minWeight;
        const Float4 m = (l + r) * half * Float4::load (mid + i);
        const Float4 s = (l - r) * half * Float4::load (side + i);
        const Float4 blendedL = l + w * ((m + s) * half - l);
        const Float4 blendedR = r + w * ((m - s) * half - r);
        // With l = r = 1, c = 1, weight 1 and a mid gain of 1.5, the blend gives about 1.5 and
        // this clamp brings it back to 1.
        l = select (heard, clampToCeiling (blendedL, c), l);
        r = select (heard, clampToCeiling (blendedR, c), r);
        // The gain follows the last clamp, so a gain above 1 can lift the output over the ceiling.
        const Float4 gain = Float4::load (output + i);
        (l * gain).store (left + i);
        (r * gain).store (right + i);
    }
    for (; i < n; ++i)
    {
        const float c = ceiling[i];
        float l = std::clamp (left[i], -c, c);
        float r = std::clamp (right[i], -c, c);
        if (applyPostClipMidSide (l, r, weight[i], mid[i], side[i]))
        {
            l = std::clamp (l, -c, c);
            r = std::clamp (r, -c, c);
        }
        left[i] = l * output[i];
        right[i] = r * output[i];
    }
}
