#pragma once

#include "ui/kit/LedMeterBar.h"

// The gain-reduction meter: LED 0 (-0.5 dB) at the top, deeper reductions
// light downwards. It recovers 0.4 dB per tick unless the developer page's
// "GR REL" control sets another step (setReleaseStep).
class GRLedBar : public LedMeterBar
{
public:
    explicit GRLedBar (const MeterSource& meterSource) : LedMeterBar (meterSource, LedMeterModel::gainReductionConfig()) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRLedBar)
};
