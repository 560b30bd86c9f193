#pragma once

#include "engine/dsp/Decibels.h"

#include <atomic>
#include <cmath>
#include <cstdint>

// The meter block: output peak and gain reduction per channel, then the update
// counter. The audio thread writes it; the editor's meters read it through
// MeterReader (ui/kit), which needs nothing else of the processor.
struct MeterBlock
{
    enum TransportState
    {
        noPosition = 0,
        stopped = 1,
        playing = 2
    };

    std::atomic<float> peakDbL { Decibels::silenceDb }, peakDbR { Decibels::silenceDb };
    std::atomic<float> grDbL { 0.0f }, grDbR { 0.0f };
    std::atomic<std::uint32_t> counter { 0 };     // incremented after each write
    std::atomic<int> hostTransportState { noPosition };

    // Four plain stores, then the counter: a reader that sees the new count sees
    // values at least as new.
    void write (float newPeakDbL, float newPeakDbR, float newGrDbL, float newGrDbR) noexcept
    {
        peakDbL.store (newPeakDbL, std::memory_order_relaxed);
        peakDbR.store (newPeakDbR, std::memory_order_relaxed);
        grDbL.store (newGrDbL, std::memory_order_relaxed);
        grDbR.store (newGrDbR, std::memory_order_relaxed);
        counter.fetch_add (1);
    }

    // Silence and no reduction, without counting a write.
    void rest() noexcept
    {
        grDbL.store (0.0f);
        grDbR.store (0.0f);
        peakDbL.store (Decibels::silenceDb);
        peakDbR.store (Decibels::silenceDb);
    }

    // 20 * log10 (peak), floored at silence; anything that is not a finite
    // positive level reads as silence.
    static float peakDbFromLinear (float linearPeak) noexcept
    {
        if (! (linearPeak > 0.0f) || ! std::isfinite (linearPeak))
            return Decibels::silenceDb;
        const float db = 20.0f * std::log10 (linearPeak);
        return db > Decibels::silenceDb ? db : Decibels::silenceDb;
    }

    // Gain reduction as shown: clamped to the floor..0 dB; a non-finite value shows none.
    static float clampGainReduction (float db) noexcept
    {
        if (! std::isfinite (db))
            return 0.0f;
        return db < Decibels::gainReductionFloorDb ? Decibels::gainReductionFloorDb : (db > 0.0f ? 0.0f : db);
    }
};
