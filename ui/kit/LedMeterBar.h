#pragma once

#include "ui/kit/LedMeterLayout.h"
#include "ui/kit/LedMeterModel.h"
#include "ui/kit/LedMeterFrame.h"
#include "ui/kit/MeterSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An LED meter: polls its MeterSource every 16 ms on the message thread,
// runs its LedMeterModel and repaints only the LEDs whose lit state changed
// visibly. PeakLedBar and GRLedBar are its two configurations.
class LedMeterBar : public juce::Component, private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 16;
    // While the LEDs keep moving a repaint covers two polls (about 31 frames a
    // second, the ballistics still step every poll): each repaint of a window
    // costs the message thread far more than painting the LEDs does. A change
    // after a quiet poll is painted at once.
    static constexpr int pollsPerRepaint = 2;
    static constexpr int unlitPaletteEntry = 10;
    static constexpr juce::uint8 unlitAlpha = 0xE6;

    // source must outlive the meter.
    LedMeterBar (const MeterSource& source, LedMeterModel::Config config);
    ~LedMeterBar() override;

    // dB per tick by which the held level returns to rest (clamped 0.01..3).
    void setReleaseStep (float dbPerTick) { model.setReleaseStep (dbPerTick); }
    float getReleaseStep() const noexcept { return model.getReleaseStep(); }

    // One poll (the timer's tick; public so tests and benchmarks can drive
    // time). True when it asked for a repaint.
    bool pollMeters();
    // The area that the last poll asked to repaint (empty when none): only
    // the LEDs that changed since the last repaint.
    juce::Rectangle<int> getLastRepaintArea() const noexcept { return lastRepaintArea; }

    // What lies behind the meter, painted in the meter's coordinates. With one
    // the meter keeps it in its picture and is opaque, so repainting the meter
    // does not repaint the window behind it each time. Empty: transparent.
    void setBackdrop (LedMeterFrame::Backdrop painter);

    const LedMeterModel& getModel() const noexcept { return model; }
    const LedMeterLayout::Columns& getLedCells();

    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;

private:
    void timerCallback() override { pollMeters(); }
    void layoutSegments();

    const MeterSource& source;
    LedMeterModel model;
    const LedMeterFrame::Colours ledColours;
    LedMeterLayout::Columns ledRects {};
    bool layoutDone = false;
    juce::Rectangle<int> lastRepaintArea;
    LedMeterModel::LedMask unpainted = 0; // changed LEDs not yet asked to repaint
    int pollsSinceRepaint = pollsPerRepaint;
    LedMeterFrame::Backdrop backdrop;
    LedMeterFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedMeterBar)
};
