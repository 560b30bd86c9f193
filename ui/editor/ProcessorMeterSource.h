#pragma once

#include "ui/kit/MeterSource.h"

class BrashivoreAudioProcessor;

// The LED meters' view of the processor's meter block: the counter first (with
// acquire ordering), then the four values, so a reading is never older than the
// count it carries. No locks; any thread.
class ProcessorMeterSource : public MeterSource
{
public:
    explicit ProcessorMeterSource (BrashivoreAudioProcessor& p) noexcept : processor (p) {}

    MeterSnapshot readMeters() const override;

private:
    BrashivoreAudioProcessor& processor;
};
