/*
 * Scans each channel in place and overwrites bad samples with 0, in vectors of four and then one
 * by one for the remainder, while noting whether anything was replaced.
 */
#include "engine/dsp/SignalSanitiser.h"

#include "engine/dsp/Float4.h"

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
        // Four samples at a time; a bad one becomes 0, exactly as below.
        const Float4 limit = Float4::broadcast (runawayLimit), negLimit = Float4::broadcast (-runawayLimit);
        const Float4 zero = Float4::broadcast (0.0f);
        Float4::Mask bad = Float4::Mask::none();
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const Float4 v = Float4::load (x + i);
            // Negating the in-range test, rather than testing for out of range, catches NaN too.
            // Exactly 64 or -64 passes unchanged.
            const Float4::Mask b = ~((v <= limit) & (v >= negLimit));
            select (b, zero, v).store (x + i);
            bad = bad | b;
        }
        // The masks were merged per channel, so one test here covers all its vectors.
        replaced = replaced || bad.any();
        for (; i < n; ++i)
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
