#pragma once

#include "ui/kit/LedMeterBar.h"

// The output peak meter: LED 0 (-65 dB) at the bottom; cream, then amber from
// -10 dB, red at -0.5 dB. The held peak falls 1.3125 dB per tick.
class PeakLedBar : public LedMeterBar
{
public:
    explicit PeakLedBar (const MeterSource& meterSource) : LedMeterBar (meterSource, LedMeterModel::peakConfig()) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakLedBar)
};
