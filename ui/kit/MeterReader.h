#pragma once

#include "engine/MeterBlock.h"

#include <cstdint>

// Editor-side reader of the processor's meter block. The audio thread stores the
// four values and then increments the counter; a counter that stops moving
// means the host stopped processing, and after more than a few ticks the
// meters show silence instead of a frozen reading.
class MeterReader
{
public:
    static constexpr int staleTickLimit = 5; // ticks without a new write still shown as they are
    static constexpr float silentPeakDb = Decibels::silenceDb;
    static constexpr float noGainReductionDb = 0.0f;

    using TransportState = MeterBlock::TransportState;
    static constexpr TransportState noPosition = MeterBlock::noPosition;
    static constexpr TransportState stopped = MeterBlock::stopped;
    static constexpr TransportState playing = MeterBlock::playing;

    struct Reading
    {
        float peakDbL = silentPeakDb;
        float peakDbR = silentPeakDb;
        float grDbL = noGainReductionDb;
        float grDbR = noGainReductionDb;
        bool stale = false; // the counter has not moved for more than staleTickLimit ticks
    };

    // Starts counting from the counter's present value (construction, resize).
    void resync (std::uint32_t counterNow) noexcept;

    // One timer tick: reads the counter, then the values. mono: the right
    // values mirror the left. transportState stopped: no gain reduction.
    Reading tick (const MeterBlock& block, bool mono, int transportState = noPosition) noexcept;

    int getStaleTicks() const noexcept { return staleTicks; }

private:
    std::uint32_t lastCounter = 0;
    int staleTicks = 0;
};
