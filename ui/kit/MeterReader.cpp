/*
 * Polls the meter block through atomic loads and returns values ready to show, with non-finite
 * ones replaced by silence or no reduction. Between ticks it keeps just the last count and how
 * long that has stood still, which resync resets.
 */
#include "ui/kit/MeterReader.h"

#include <cmath>

namespace
{
float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}
} // namespace

void MeterReader::resync (std::uint32_t counterNow) noexcept
{
    lastCounter = counterNow;
    staleTicks = 0;
}

MeterReader::Reading MeterReader::tick (const MeterBlock& source, bool mono, int transportState) noexcept
{
    // Counter first: the values read after it are at least as new as the count.
    const auto counter = source.counter.load (std::memory_order_acquire);
    Reading r;
    r.peakDbL = finiteOr (source.peakDbL.load (std::memory_order_relaxed), silentPeakDb);
    r.peakDbR = finiteOr (source.peakDbR.load (std::memory_order_relaxed), silentPeakDb);
    r.grDbL = finiteOr (source.grDbL.load (std::memory_order_relaxed), noGainReductionDb);
    r.grDbR = finiteOr (source.grDbR.load (std::memory_order_relaxed), noGainReductionDb);

    if (counter == lastCounter)
    {
        // Five unchanged ticks still show the values and the sixth is stale; counting then stops
        // at 6, so it cannot overflow.
        if (staleTicks <= staleTickLimit)
            ++staleTicks;
    }
    else
    {
        lastCounter = counter;
        staleTicks = 0;
    }

    if (mono)
    {
        r.peakDbR = r.peakDbL;
        r.grDbR = r.grDbL;
    }

    if (staleTicks > staleTickLimit)
    {
        r.stale = true;
        r.peakDbL = r.peakDbR = silentPeakDb;
        r.grDbL = r.grDbR = noGainReductionDb;
    }

    // A stopped transport clears the reduction alone; the peaks stay as read.
    if (transportState == stopped)
        r.grDbL = r.grDbR = noGainReductionDb;

    return r;
}
