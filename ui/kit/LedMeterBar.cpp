#include "ui/kit/LedMeterBar.h"

#include "ui/kit/ThemePalette.h"

#include <algorithm>

LedMeterBar::LedMeterBar (const MeterSource& meterSource, LedMeterModel::Config config)
    : source (meterSource), model (config)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    model.restart (source.readMeters().counter);
    startTimer (pollIntervalMs);
}

LedMeterBar::~LedMeterBar()
{
    stopTimer();
}

void LedMeterBar::layoutSegments()
{
    ledRects = LedMeterLayout::compute ((float) getWidth(), (float) getHeight(), model.getConfig().ledZeroAtBottom);
    layoutDone = true;
}

const LedMeterLayout::Columns& LedMeterBar::getLedCells()
{
    if (! layoutDone)
        layoutSegments();
    return ledRects;
}

void LedMeterBar::resized()
{
    layoutSegments();
    model.restart (source.readMeters().counter);
    repaint();
}

bool LedMeterBar::pollMeters()
{
    const auto changed = model.tick (source.readMeters());
    lastRepaintArea = {};
    if (changed == 0)
        return false;

    const auto& cells = getLedCells();
    juce::Rectangle<float> area;
    for (int c = 0; c < LedMeterModel::columnCount; ++c)
        for (int i = 0; i < LedMeterModel::ledCount; ++i)
            if ((changed & LedMeterModel::bitFor (c, i)) != 0)
                area = area.isEmpty() ? cells[(size_t) c][(size_t) i] : area.getUnion (cells[(size_t) c][(size_t) i]);

    // One pixel more for the antialiased edge.
    lastRepaintArea = area.getSmallestIntegerContainer().expanded (1).getIntersection (getLocalBounds());
    if (lastRepaintArea.isEmpty())
        return false;
    repaint (lastRepaintArea);
    return true;
}

void LedMeterBar::paint (juce::Graphics& g)
{
    if (! layoutDone)
        layoutSegments();

    const auto unlit = ThemePalette::colour (unlitPaletteEntry).withAlpha (unlitAlpha);
    const auto& config = model.getConfig();

    for (int c = 0; c < LedMeterModel::columnCount; ++c)
        for (int i = 0; i < LedMeterModel::ledCount; ++i)
        {
            const auto cell = ledRects[(size_t) c][(size_t) i];
            if (! g.clipRegionIntersects (cell.getSmallestIntegerContainer()))
                continue; // a repaint covers only the LEDs that changed
            const auto led = cell.reduced (LedMeterLayout::cellInset); // never below zero size
            g.setColour (unlit);
            g.fillEllipse (led);

            const float b = model.getBrightness (c, i);
            if (b > 0.001f)
            {
                const auto alpha = (juce::uint8) std::min (255, juce::roundToInt (b * 255.0f));
                g.setColour (ThemePalette::colour (config.paletteEntries[(size_t) i]).withAlpha (alpha));
                g.fillEllipse (led);
            }
        }
}
