/*
 * Overwrites in place, with zero, each sample that isBad() reports, and returns whether it
 * replaced one; null channels are skipped, and a null channel array returns false.
 */
#include "engine/SignalSanitiser.h"

bool SignalSanitiser::process (float* const* channels, int numChannels, int n) noexcept
{
    if (channels == nullptr)
        return false;

    bool replaced = false;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* x = channels[ch];
        if (x == nullptr)
            continue;
        for (int i = 0; i < n; ++i)
        {
            if (isBad (x[i]))
            {
                x[i] = 0.0f;
                replaced = true;
            }
        }
    }
    return replaced;
}
