/*
 * Feeds hand-written meter blocks to the peak and gain-reduction LED bars and checks what each
 * poll makes of them. A test writes levels, which moves the block's counter on, then polls a bar.
 * The bar's model takes or releases a held level, turns it into a target per LED and eases the
 * brightness towards it, and the poll returns whether a repaint was asked for. Tests that hold a
 * steady level therefore write it again before every poll, because a counter that stands still
 * soon reads as silence. The layout and the painted colours are checked at the end without a
 * window.
 */
#include <gtest/gtest.h>

#include "ui/kit/GRLedBar.h"
#include "ui/kit/PeakLedBar.h"
#include "ui/kit/ThemePalette.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The processor's meter block as a test writes it.
struct FakeMeters : MeterSource
{
    // Open to the tests, which set the transport state and the channel count here directly;
    // write() leaves both alone.
    MeterSnapshot block;
    MeterSnapshot readMeters() const override { return block; }

    // Moves the counter on even when the values are the same as before, so a repeated level still
    // counts as fresh.
    void write (float peakL, float peakR, float grL, float grR)
    {
        block.peakDbL = peakL;
        block.peakDbR = peakR;
        block.grDbL = grL;
        block.grDbR = grR;
        ++block.counter;
    }
    // Leaves gain reduction at its rest value of 0 dB, as writeGr leaves the peaks at -100, so a
    // test moves one meter at a time.
    void writePeak (float db) { write (db, db, 0.0f, 0.0f); }
    void writeGr (float db) { write (-100.0f, -100.0f, db, db); }
};

constexpr int n = LedMeterModel::ledCount;

// The brightness the LEDs are heading for at this level, with no easing. Tests compare it with the
// model once that has had time to settle.
std::vector<float> targets (const LedMeterModel::Config& c, float level)
{
    std::vector<float> t;
    for (int i = 0; i < n; ++i)
        t.push_back (LedMeterModel::targetFor (c, level, i));
    return t;
}

TEST (LedMeterModel, PartialLightingBetweenThresholds)
{
    const auto peak = LedMeterModel::peakConfig();
    const auto gr = LedMeterModel::gainReductionConfig();
    struct Case { const char* what; const LedMeterModel::Config& config; float level; int fullyLit; int partialLed; float partial; };
    // A partly lit LED follows 0.1 + 0.82 * (u - 0.08) / 0.92, where u is the smoothstep of the
    // way through its range. At -12.1 dB, LED 10 is 2.9 of 3 dB along, so u = 0.9967 and the
    // result is 0.9171. At -14.9 dB, u is about 0.003, below the 0.08 knee, and the LED stays
    // dark. A partialLed of -1 matches no index, so every LED past the fully lit ones must be
    // dark.
    const Case cases[] = {
        // u = smoothstep (0.5) = 0.5: 0.1 + 0.82 * 0.42 / 0.92
        { "peak -11 dB", peak, -11.0f, 11, 11, 0.1f + 0.82f * (0.42f / 0.92f) },
        // u = smoothstep (2.9 / 3)
        { "peak -12.1 dB", peak, -12.1f, 10, 10, 0.9171f },
        { "peak just past -15 (inside the knee)", peak, -14.9f, 10, 10, 0.0f },
        { "peak silent", peak, -100.0f, 0, -1, 0.0f },
        { "peak at 0 dB", peak, 0.0f, 15, -1, 0.0f },
        { "GR -3 dB", gr, -3.0f, 4, -1, 0.0f },
        { "GR -7 dB", gr, -7.0f, 7, 7, 0.1f + 0.82f * (0.42f / 0.92f) },
        { "GR none", gr, 0.0f, 0, -1, 0.0f },
        { "GR at the floor", gr, -60.0f, 15, -1, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto t = targets (c.config, c.level);
        for (int i = 0; i < n; ++i)
        {
            const float expected = i < c.fullyLit ? 1.0f : (i == c.partialLed ? c.partial : 0.0f);
            // The tolerance covers the 0.9171 in the table, which is rounded to four decimals.
            EXPECT_NEAR (t[(size_t) i], expected, 5e-4) << c.what << ", LED " << i;
        }
    }
}

// Both bars read the same source, so one write feeds the two of them. The source must be declared
// first: members are built in order and destroyed in reverse, so it exists before the bars take it
// and outlives them.
struct Meters
{
    FakeMeters source;
    PeakLedBar peak { source };
    GRLedBar gr { source };

    // Sizes are set before any poll because a resize puts a meter back to rest.
    Meters()
    {
        peak.setSize (48, 272);
        gr.setSize (48, 272);
    }
    // Writes nothing itself. With more than one tick the later polls see an unchanged counter,
    // which is how tests let a reading go stale.
    void poll (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            peak.pollMeters();
            gr.pollMeters();
        }
    }
};

TEST (LedMeters, BrightnessEasesOntoTheTargets)
{
    Meters m;
    m.source.writePeak (-11.0f);
    m.peak.pollMeters();
    EXPECT_NEAR (m.peak.getModel().getBrightness (0, 0), 0.45f, 1e-6); // rises 45 % of the way per tick
    // With 45 % of the way covered per tick, 21 polls leave about 0.55^21, or 0.0000035, of the
    // distance. The exact comparison below therefore passes only if the model snaps onto the
    // target at the end.
    for (int i = 0; i < 20; ++i)
    {
        m.source.writePeak (-11.0f);
        m.peak.pollMeters();
    }
    const auto t = targets (LedMeterModel::peakConfig(), -11.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (m.peak.getModel().getBrightness (c, i), t[(size_t) i]) << c << " " << i; // snapped exactly
}

TEST (LedMeters, PeakFallsAtItsReleaseStepAndRests)
{
    Meters m;
    m.source.writePeak (0.0f);
    m.peak.pollMeters();
    EXPECT_EQ (m.peak.getModel().getHeldLevel (0), 0.0f);
    int ticks = 0;
    // The limit of 500 ends the loop if the level never reaches rest, so a broken release fails
    // the test and does not hang it.
    while (m.peak.getModel().getHeldLevel (0) > -100.0f && ticks < 500)
    {
        m.source.writePeak (-100.0f);
        m.peak.pollMeters();
        ++ticks;
        if (ticks == 75)
        {
            EXPECT_FLOAT_EQ (m.peak.getModel().getHeldLevel (0), -75 * 1.3125f);
        }
    }
    // 75 steps of 1.3125 dB reach -98.4375 and one more would give -99.75. The expected count of
    // 76 means the last quarter of a decibel is not a tick of its own: the level is at rest by
    // then.
    EXPECT_EQ (ticks, 76); // about 1.2 s at 16 ms
    EXPECT_EQ (m.peak.getModel().getHeldLevel (1), -100.0f);

    // A rise is taken at once.
    m.source.writePeak (-3.0f);
    m.peak.pollMeters();
    EXPECT_EQ (m.peak.getModel().getHeldLevel (0), -3.0f);
}

TEST (LedMeters, GainReductionRecoversAtTheSettableReleaseStep)
{
    struct Case { float step; float expectedStep; int ticksFromMinus12; };
    // The tick count is 12 dB divided by the step in force: 12 / 0.4 = 30, 12 / 3 = 4 and 12 /
    // 0.01 = 1200. A step that is not a number ends up as 0.4, the same step a bar uses when none
    // has been set.
    const Case cases[] = {
        { 0.4f, 0.4f, 30 },
        { 3.0f, 3.0f, 4 },
        { 10.0f, 3.0f, 4 },     // GR REL clamps to 3 dB per tick
        { 0.001f, 0.01f, 1200 }, // and to 0.01 at least
        { std::numeric_limits<float>::quiet_NaN(), 0.4f, 30 },
    };
    for (const auto& c : cases)
    {
        Meters m;
        m.gr.setReleaseStep (c.step);
        EXPECT_FLOAT_EQ (m.gr.getReleaseStep(), c.expectedStep) << c.step;
        m.source.writeGr (-12.0f);
        m.gr.pollMeters();
        EXPECT_EQ (m.gr.getModel().getHeldLevel (0), -12.0f); // a deeper reduction is taken at once
        int ticks = 0;
        while (m.gr.getModel().getHeldLevel (0) < 0.0f && ticks < 5000)
        {
            m.source.writeGr (0.0f);
            m.gr.pollMeters();
            ++ticks;
        }
        // One tick of slack, because steps such as 0.4 and 0.01 are not exact in binary and their
        // rounding adds up over the release.
        EXPECT_NEAR (ticks, c.ticksFromMinus12, 1) << c.step;
    }
}

TEST (LedMeters, StoppedHostShowsNoGainReduction)
{
    Meters m;
    // State 1 is the stopped host. The writes below still carry -9 dB of reduction, so the zero
    // reading comes from the state and not from the input.
    m.source.block.hostTransportState = 1;
    for (int i = 0; i < 10; ++i)
    {
        m.source.write (-6.0f, -6.0f, -9.0f, -9.0f);
        m.poll();
    }
    EXPECT_EQ (m.gr.getModel().getHeldLevel (0), 0.0f);
    EXPECT_EQ (m.gr.getModel().getBrightness (0, 0), 0.0f);
    EXPECT_EQ (m.peak.getModel().getHeldLevel (0), -6.0f); // the peak meter still reads

    for (int state : { 0, 2 }) // no position information, playing
    {
        m.source.block.hostTransportState = state;
        m.source.write (-6.0f, -6.0f, -9.0f, -9.0f);
        m.poll();
        EXPECT_EQ (m.gr.getModel().getHeldLevel (0), -9.0f) << state;
        // Brings the bar back to rest before the next state is tried; otherwise the -9 dB still
        // held from this one could satisfy the check. Recovery takes 9 / 0.4, about 23 polls, so
        // 40 are enough.
        m.source.block.hostTransportState = 1;
        m.source.writeGr (-9.0f);
        m.poll (40);
    }
}

TEST (LedMeters, MonoOutputMirrorsTheLeftColumn)
{
    Meters m;
    m.source.block.outputChannels = 1;
    for (int i = 0; i < 20; ++i)
    {
        // The right-hand values differ widely from the left on purpose: columns that match can
        // then only come from mirroring.
        m.source.write (-6.0f, -100.0f, -4.5f, 0.0f);
        m.poll();
    }
    for (auto* bar : { static_cast<LedMeterBar*> (&m.peak), static_cast<LedMeterBar*> (&m.gr) })
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (bar->getModel().getBrightness (1, i), bar->getModel().getBrightness (0, i)) << i;
    // Two dark columns would match as well, so this makes sure that there was light to mirror.
    EXPECT_GT (m.peak.getModel().getBrightness (1, 12), 0.9f);
}

TEST (LedMeters, AStoppedCounterReadsAsSilenceFromTheSixthTick)
{
    Meters m;
    m.source.write (-6.0f, -6.0f, -9.0f, -9.0f);
    m.poll();
    for (int tick = 1; tick <= 5; ++tick) // no new writes: the values still stand
    {
        m.poll();
        EXPECT_EQ (m.peak.getModel().getHeldLevel (0), -6.0f) << tick;
        EXPECT_EQ (m.gr.getModel().getHeldLevel (0), -9.0f) << tick;
    }
    // The sixth poll without a write reads as silence, but the meters do not jump there. They
    // release from the held level by one ordinary step, to -7.3125 dB for the peak and -8.6 dB for
    // gain reduction.
    m.poll();
    EXPECT_FLOAT_EQ (m.peak.getModel().getHeldLevel (0), -6.0f - 1.3125f);
    EXPECT_FLOAT_EQ (m.gr.getModel().getHeldLevel (0), -9.0f + 0.4f);
    // Enough for both releases to finish: the peak needs about 71 more polls and gain reduction
    // about 22.
    m.poll (100);
    EXPECT_EQ (m.peak.getModel().getHeldLevel (0), -100.0f);
    EXPECT_EQ (m.gr.getModel().getHeldLevel (0), 0.0f);

    // A new write brings the reading back at once.
    m.source.write (-6.0f, -6.0f, -9.0f, -9.0f);
    m.poll();
    EXPECT_EQ (m.peak.getModel().getHeldLevel (0), -6.0f);
    EXPECT_EQ (m.gr.getModel().getHeldLevel (0), -9.0f);
}

TEST (LedMeters, NonFiniteValuesReadAsRest)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (float v : bad)
    {
        Meters m;
        // Bad values go to the left channel and good ones to the right, which shows that each
        // channel is judged alone. Positive infinity must also read as rest, not as a full-scale
        // peak.
        m.source.write (v, -6.0f, v, -9.0f);
        m.poll();
        EXPECT_EQ (m.peak.getModel().getHeldLevel (0), -100.0f) << v;
        EXPECT_EQ (m.peak.getModel().getHeldLevel (1), -6.0f) << v;
        EXPECT_EQ (m.gr.getModel().getHeldLevel (0), 0.0f) << v;
        EXPECT_EQ (m.gr.getModel().getHeldLevel (1), -9.0f) << v;
    }
}

TEST (LedMeters, RepaintsOnlyOnAVisibleChangeAndEndsOnTheSettledPicture)
{
    Meters m;
    int repaints = 0;
    for (int i = 0; i < 100; ++i) // idle at rest: nothing to paint
    {
        m.source.writePeak (-100.0f);
        repaints += m.peak.pollMeters() ? 1 : 0;
    }
    EXPECT_EQ (repaints, 0);

    // A burst, then silence: the meter repaints while the LEDs move, stops once
    // they settle, and its last repaint already shows the settled state.
    std::vector<float> atLastRepaint (n);
    int lastRepaintTick = -1;
    for (int tick = 0; tick < 400; ++tick)
    {
        // 20 polls of burst light the LEDs. The release from -1 dB then takes about 76 polls,
        // which is why the last repaint must fall after tick 20 and well before tick 200.
        m.source.writePeak (tick < 20 ? -1.0f : -100.0f);
        if (m.peak.pollMeters())
        {
            lastRepaintTick = tick;
            for (int i = 0; i < n; ++i)
                atLastRepaint[(size_t) i] = m.peak.getModel().getBrightness (0, i);
        }
    }
    EXPECT_GT (lastRepaintTick, 20);
    EXPECT_LT (lastRepaintTick, 200);
    // Both must be dark: the model now, and the copy taken at the last repaint. If repaints
    // stopped one change too early, the copy would still hold a faint glow that stays on screen.
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ (m.peak.getModel().getBrightness (0, i), 0.0f) << i;
        EXPECT_EQ (atLastRepaint[(size_t) i], 0.0f) << i;
    }

    // A steady level stops repainting once the LEDs have arrived.
    int late = 0;
    for (int tick = 0; tick < 100; ++tick)
    {
        m.source.writePeak (-20.0f);
        // The poll stands first in the condition so that it runs on every tick; behind the tick
        // test it would be skipped for the first 30 and the LEDs would not settle.
        late += (m.peak.pollMeters() && tick >= 30) ? 1 : 0;
    }
    EXPECT_EQ (late, 0);
    EXPECT_TRUE (m.peak.getLastRepaintArea().isEmpty());

    // A small move repaints just the LED row that changed (-22..-18 dB: LED 8).
    m.source.writePeak (-19.0f);
    ASSERT_TRUE (m.peak.pollMeters());
    // Both channels carry the same level, so LED 8 changes in both columns and the area spans the
    // pair. It is rounded out to whole pixels, plus one pixel on every side.
    const auto row = m.peak.getLedCells()[0][8].getUnion (m.peak.getLedCells()[1][8]);
    EXPECT_EQ (m.peak.getLastRepaintArea(), row.getSmallestIntegerContainer().expanded (1));
}

// While the LEDs keep moving the meter repaints on every second poll, with
// all the LEDs that moved since its last repaint; after a quiet poll a change
// is painted at once.
TEST (LedMeters, PacesRepaintsWithoutLosingAChange)
{
    Meters m;
    for (int i = 0; i < 60; ++i) // settle at a steady level
    {
        m.source.writePeak (-20.0f);
        m.peak.pollMeters();
    }
    m.source.writePeak (-19.0f); // LED 8 lights after quiet polls: at once
    EXPECT_TRUE (m.peak.pollMeters());

    int repaints = 0, longestGap = 0, gap = 0;
    juce::Rectangle<int> painted;
    for (int tick = 0; tick < 40; ++tick) // a level that moves every poll
    {
        // A rise is taken at once and a fall goes one release step at a time, so swinging between
        // -3 and -40 dB keeps the held level moving on every poll.
        m.source.writePeak (tick % 2 == 0 ? -3.0f : -40.0f);
        if (m.peak.pollMeters())
        {
            ++repaints;
            painted = painted.getUnion (m.peak.getLastRepaintArea());
            gap = 0;
        }
        else
            longestGap = std::max (longestGap, ++gap);
    }
    // With two polls per repaint, 40 polls give 20 repaints and never more than one quiet poll in
    // a row.
    EXPECT_EQ (repaints, 40 / LedMeterBar::pollsPerRepaint);
    EXPECT_EQ (longestGap, LedMeterBar::pollsPerRepaint - 1);

    // The poll after the last change still paints what it changed.
    m.source.writePeak (-3.0f);
    m.peak.pollMeters();
    bool flushed = false;
    // The poll above may or may not have been due to repaint. Whichever it was, one of the next
    // pollsPerRepaint polls has to show the change.
    for (int tick = 0; tick < LedMeterBar::pollsPerRepaint; ++tick)
    {
        m.source.writePeak (-3.0f);
        // The poll comes before the flag, so it still runs after an earlier one has repainted.
        flushed = m.peak.pollMeters() || flushed;
    }
    EXPECT_TRUE (flushed);
}

TEST (LedMeterLayout, ScalesDownButNeverUpAndOrdersTheLeds)
{
    struct Case { float w, h; bool zeroAtBottom; float led; float gap; float top; float left; };
    // At full size the stack is 15 * 17 + 14 * 1.5 = 276 high, inside a margin of 1 at each end.
    // Height 140 leaves 138, so everything is halved. Height 278 fits exactly. Height 400 leaves
    // 398, where the LEDs keep their size and are centred: (398 - 276) / 2 + 1 = 62.
    const Case cases[] = {
        { 48.0f, 140.0f, true, 8.5f, 0.75f, 1.0f, (46.0f - 17.75f) / 2.0f + 1.0f },
        { 48.0f, 400.0f, false, 17.0f, 1.5f, 62.0f, (46.0f - 35.5f) / 2.0f + 1.0f },
        { 48.0f, 278.0f, true, 17.0f, 1.5f, 1.0f, (46.0f - 35.5f) / 2.0f + 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto cols = LedMeterLayout::compute (c.w, c.h, c.zeroAtBottom);
        const auto& first = cols[0][0];
        EXPECT_FLOAT_EQ (first.getWidth(), c.led) << c.h;
        EXPECT_FLOAT_EQ (first.getHeight(), c.led) << c.h;
        EXPECT_FLOAT_EQ (cols[0][0].getX(), c.left) << c.h;
        EXPECT_FLOAT_EQ (cols[1][0].getX(), c.left + c.led + c.gap) << c.h;
        const float stack = 15 * c.led + 14 * c.gap;
        // Index 0 is at the bottom or the top depending on the flag, so the ends are picked by
        // position before their edges are checked.
        const auto& topLed = c.zeroAtBottom ? cols[0][14] : cols[0][0];
        const auto& bottomLed = c.zeroAtBottom ? cols[0][0] : cols[0][14];
        EXPECT_FLOAT_EQ (topLed.getY(), c.top) << c.h;
        EXPECT_NEAR (bottomLed.getBottom(), c.top + stack, 1e-4) << c.h;
        EXPECT_NEAR (cols[0][1].getY() - cols[0][0].getY(), (c.zeroAtBottom ? -1.0f : 1.0f) * (c.led + c.gap), 1e-4);
    }

    // The meters themselves: peak LED 0 at the bottom, GR LED 0 at the top.
    FakeMeters source;
    PeakLedBar peak (source);
    GRLedBar gr (source);
    peak.setSize (48, 140);
    gr.setSize (48, 400);
    EXPECT_GT (peak.getLedCells()[0][0].getY(), peak.getLedCells()[0][14].getY());
    EXPECT_LT (gr.getLedCells()[0][0].getY(), gr.getLedCells()[0][14].getY());
    EXPECT_FLOAT_EQ (peak.getLedCells()[0][0].getWidth(), 8.5f);
    EXPECT_FLOAT_EQ (gr.getLedCells()[0][0].getWidth(), 17.0f);
}

TEST (LedMeters, ResizeStartsFromRest)
{
    Meters m;
    m.source.write (-3.0f, -3.0f, -6.0f, -6.0f);
    m.poll (10);
    m.peak.setSize (48, 200);
    EXPECT_EQ (m.peak.getModel().getHeldLevel (0), -100.0f);
    EXPECT_EQ (m.peak.getModel().getBrightness (0, 5), 0.0f);
    m.peak.pollMeters(); // counting starts again from the counter as it is now
    // Ten polls after a single write had already aged the counter. A count of 1 shows that the
    // resize cleared that age, and that the old write is not taken for a new one.
    EXPECT_EQ (m.peak.getModel().getStaleTicks(), 1);
}

// Sampled at LED centres, well away from the soft edge where the LED blends into its background.
juce::Colour pixelAt (const juce::Image& img, juce::Point<float> p)
{
    return img.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}

// Blending in the renderer and in juce::Colour round differently.
bool closeColours (juce::Colour a, juce::Colour b)
{
    // Each colour channel may be off by 2. Alpha must match exactly, since both colours are the
    // result of painting over opaque black.
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
           && std::abs (a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == b.getAlpha();
}

TEST (LedMeters, PaintsLitAndUnlitLedsInThePaletteColours)
{
    Meters m;
    for (int i = 0; i < 30; ++i)
    {
        // The left channel is driven to full and the right one kept at rest, so one picture holds
        // every LED lit in column 0 and dark in column 1.
        m.source.write (0.0f, -100.0f, -30.0f, 0.0f);
        m.poll();
    }
    for (auto* bar : { static_cast<LedMeterBar*> (&m.peak), static_cast<LedMeterBar*> (&m.gr) })
    {
        juce::Image img (juce::Image::ARGB, 48, 272, true);
        {
            juce::Graphics g (img);
            g.fillAll (juce::Colours::black);
            bar->paintEntireComponent (g, false);
        }
        const bool isPeak = bar == &m.peak;
        const auto& cells = bar->getLedCells();
        for (int i = 0; i < n; ++i)
        {
            const auto lit = pixelAt (img, cells[0][(size_t) i].getCentre());
            // The peak meter uses entry 13 for the top LED, 14 for LEDs 11 to 13 and 11 below
            // them. Gain reduction uses entry 11 throughout.
            const int entry = isPeak ? (i == 14 ? 13 : (i >= 11 ? 14 : 11)) : 11;
            EXPECT_TRUE (closeColours (lit, ThemePalette::colour (entry))) << i << " " << lit.toDisplayString (true);
            // Unlit: the dark LED colour at alpha 0xE6 over black.
            const auto unlit = pixelAt (img, cells[1][(size_t) i].getCentre());
            const auto dark = juce::Colours::black.overlaidWith (ThemePalette::colour (10).withAlpha ((juce::uint8) 0xE6));
            EXPECT_TRUE (closeColours (unlit, dark)) << i << " " << unlit.toDisplayString (true);
        }
    }
}
} // namespace
