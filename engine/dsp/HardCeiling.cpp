#include "engine/dsp/HardCeiling.h"

void HardCeiling::process (float* left, float* right, int n, const float* ceiling, const float* weight,
                           const float* mid, const float* side, const float* output) noexcept
{
    if (left == nullptr || n <= 0)
        return;

    if (right == nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            const float c = ceiling[i];
            left[i] = std::clamp (left[i], -c, c) * output[i];
        }
        return;
    }

    for (int i = 0; i < n; ++i)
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
