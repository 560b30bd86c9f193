#pragma once

// Replaces every sample that is not finite or lies beyond the runaway limit by
// silence, so one bad value never travels through the chain or to the host.
struct SignalSanitiser
{
    // About +36 dBFS: far above anything the chain produces on purpose.
    static constexpr float runawayLimit = 64.0f;

    static bool isBad (float x) noexcept
    {
        // Written so that NaN (which fails every comparison) counts as bad.
        return ! (x <= runawayLimit && x >= -runawayLimit);
    }

    // Returns true when at least one sample was replaced. Null channels are skipped.
    static bool process (float* const* channels, int numChannels, int n) noexcept;
};
