#pragma once

#include <cstdint>

// One reading of the processor's meter block, as the LED meters see it.
struct MeterSnapshot
{
    float peakDbL = -100.0f; // output peak, dB (floor -100)
    float peakDbR = -100.0f;
    float grDbL = 0.0f;      // gain reduction, dB (-60..0)
    float grDbR = 0.0f;
    uint32_t counter = 0;    // incremented after each write of the four values
    int outputChannels = 2;  // below 2: the right values mirror the left
    int hostTransportState = 0; // 0 no position information, 1 stopped, 2 playing
};

// The read-only view of the meter block that the meters poll on the message
// thread. An implementation reads the counter first and the values after it,
// without locks; a snapshot may mix two consecutive writes.
class MeterSource
{
public:
    virtual ~MeterSource() = default;
    virtual MeterSnapshot readMeters() const = 0;
};
