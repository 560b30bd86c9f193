#pragma once

#include <cmath>

// Conversions for the meter block the editor's LED meters read.
namespace MeterDb
{
constexpr float silenceDb = -100.0f;
constexpr float minGainReductionDb = -60.0f;

// 20 * log10 (peak), floored at -100 dB; silence (and anything that is not a
// finite positive level) reads -100.
inline float fromLinearPeak (float linearPeak) noexcept
{
    if (! (linearPeak > 0.0f) || ! std::isfinite (linearPeak))
        return silenceDb;
    const float db = 20.0f * std::log10 (linearPeak);
    return db > silenceDb ? db : silenceDb;
}

// Gain reduction as shown: clamped to -60..0 dB; a non-finite value shows none.
inline float clampGainReduction (float db) noexcept
{
    if (! std::isfinite (db))
        return 0.0f;
    return db < minGainReductionDb ? minGainReductionDb : (db > 0.0f ? 0.0f : db);
}
} // namespace MeterDb
