#pragma once

#include <algorithm>

// The ceiling of the "ZERO" path: a hard clamp at the per-sample ceiling, the
// post-clip mid/side stage (clamped again, since mid/side gains can push a
// clamped pair back over) and the output gain.
struct HardCeiling
{
    static constexpr float sqrtHalf = 0.70710677f;
    // Below this post-clip weight the mid/side stage would change nothing audible.
    static constexpr float minPostClipWeight = 1.0e-6f;

    // Stereo when right is not null; mono ignores weight, mid and side.
    static void process (float* left, float* right, int n, const float* ceiling, const float* weight,
                         const float* mid, const float* side, const float* output) noexcept;

    // Blends the pair towards its mid/side-weighted version by the post-clip
    // weight (clamped to 0..1). Returns false when the weight leaves it alone.
    static inline bool applyPostClipMidSide (float& left, float& right, float weight, float midGain,
                                             float sideGain) noexcept
    {
        const float w = std::clamp (weight, 0.0f, 1.0f);
        if (! (w > minPostClipWeight))
            return false;
        const float m = (left + right) * sqrtHalf * midGain;
        const float s = (left - right) * sqrtHalf * sideGain;
        left += w * ((m + s) * sqrtHalf - left);
        right += w * ((m - s) * sqrtHalf - right);
        return true;
    }
};
