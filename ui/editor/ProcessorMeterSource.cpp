/*
 * Copies the processor's meter values, transport state and output channel count into one snapshot.
 */
#include "ui/editor/ProcessorMeterSource.h"

#include "engine/BrashivoreAudioProcessor.h"

MeterSnapshot ProcessorMeterSource::readMeters() const
{
    const auto& block = processor.getMeterBlock();

    MeterSnapshot s;
    // The acquire load must stay first: it keeps the relaxed loads below from moving ahead of it.
    s.counter = block.counter.load (std::memory_order_acquire);
    s.peakDbL = block.peakDbL.load (std::memory_order_relaxed);
    s.peakDbR = block.peakDbR.load (std::memory_order_relaxed);
    s.grDbL = block.grDbL.load (std::memory_order_relaxed);
    s.grDbR = block.grDbR.load (std::memory_order_relaxed);
    s.hostTransportState = block.hostTransportState.load (std::memory_order_relaxed);
    s.outputChannels = processor.getTotalNumOutputChannels();
    return s;
}
