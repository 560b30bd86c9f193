/*
 * Turns polled meter readings into LED repaints. Each timer tick feeds the model, which answers
 * with a mask of changed LEDs; these gather in a pending set until a repaint is due, and only
 * their area is then requested. Painting copies the model's current brightnesses into a cached
 * picture and draws that, so ticks themselves draw nothing.
 */
#include "ui/kit/LedMeterBar.h"

#include "ui/kit/ThemePalette.h"

#include <algorithm>
#include <utility>

namespace
{
// The result is kept in a const member, so the palette is read once, at construction.
LedMeterFrame::Colours coloursFor (const LedMeterModel::Config& config)
{
    LedMeterFrame::Colours colours;
    colours.unlit = ThemePalette::colour (LedMeterBar::unlitPaletteEntry).withAlpha (LedMeterBar::unlitAlpha);
    for (int i = 0; i < LedMeterModel::ledCount; ++i)
        colours.lit[(size_t) i] = ThemePalette::colour (config.paletteEntries[(size_t) i]);
    return colours;
}
} // namespace

LedMeterBar::LedMeterBar (const MeterSource& meterSource, LedMeterModel::Config config)
    : source (meterSource), model (config), ledColours (coloursFor (config))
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

// The pending set can be dropped because the whole meter is repainted.
void LedMeterBar::resized()
{
    layoutSegments();
    model.restart (source.readMeters().counter);
    unpainted = 0;
    repaint();
}

void LedMeterBar::moved()
{
    if (backdrop != nullptr)
        frame.invalidate(); // another part of what lies behind
}

void LedMeterBar::setBackdrop (LedMeterFrame::Backdrop painter)
{
    backdrop = std::move (painter);
    setOpaque (backdrop != nullptr);
    // The frame's own check compares size, cells, colours and scale but not the painter, so a new
    // one needs this.
    frame.invalidate();
    repaint();
}

bool LedMeterBar::pollMeters()
{
    // OR keeps changes from a poll that was held back. After a repaint the count is 0: a change on
    // the next poll (1) waits, and the one after (2) paints both.
    unpainted |= model.tick (source.readMeters());
    lastRepaintArea = {};
    if (pollsSinceRepaint < pollsPerRepaint)
        ++pollsSinceRepaint;
    if (unpainted == 0 || pollsSinceRepaint < pollsPerRepaint)
        return false;

    const auto changed = std::exchange (unpainted, LedMeterModel::LedMask (0));
    pollsSinceRepaint = 0;
    const auto& cells = getLedCells();
    juce::Rectangle<float> area;
    for (int c = 0; c < LedMeterModel::columnCount; ++c)
        for (int i = 0; i < LedMeterModel::ledCount; ++i)
            if ((changed & LedMeterModel::bitFor (c, i)) != 0)
                area = area.isEmpty() ? cells[(size_t) c][(size_t) i] : area.getUnion (cells[(size_t) c][(size_t) i]);

    // One pixel more: between physical pixels the picture snaps to the nearest one.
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

    frame.prepare ({ getWidth(), getHeight() }, ledRects, ledColours, g.getInternalContext().getPhysicalPixelScaleFactor(), backdrop);

    // Must follow prepare, which resets every LED to dark when it rebuilds; unchanged levels cost
    // no recomposing.
    for (int c = 0; c < LedMeterModel::columnCount; ++c)
        for (int i = 0; i < LedMeterModel::ledCount; ++i)
            frame.setBrightness (c, i, model.getBrightness (c, i));
    frame.draw (g);
}
