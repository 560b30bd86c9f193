// Cost of the two LED meters of an open editor: both meters driven tick by
// tick (16 ms) from a synthetic meter stream for 10 s of simulated time, with
// every requested repaint painted into an image at 100 % and 200 %, clipped
// to the area the meter asked for. Printed:
// repaints per second per meter, paint time per tick and per repaint, and the
// poll cost per tick. An idle editor (host stopped, or playing silence) should
// show no repaints at all once the LEDs have settled.
#include "BenchRegistry.h"

#include "ui/kit/GRLedBar.h"
#include "ui/kit/PeakLedBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr int tickMs = LedMeterBar::pollIntervalMs;
constexpr int simulatedSeconds = 10;
constexpr int ticks = simulatedSeconds * 1000 / tickMs;
constexpr double blockWritesPerTick = (48000.0 / 512.0) * tickMs / 1000.0; // 512-frame blocks at 48 kHz
constexpr int meterWidth = 48;
constexpr int meterHeight = 272;

struct StreamSource : MeterSource
{
    MeterSnapshot block;
    MeterSnapshot readMeters() const override { return block; }
};

enum class Scenario { music, playingSilence, hostStopped };

// The meter block as the audio thread would leave it at each tick: a beat of
// decaying hits over a bed of programme material, gain reduction where the
// peaks pass -6 dB.
std::vector<MeterSnapshot> makeStream (Scenario scenario)
{
    std::vector<MeterSnapshot> stream;
    uint32_t seed = 0x1234567u;
    double writes = 0.0;
    MeterSnapshot s;
    for (int t = 0; t < ticks; ++t)
    {
        const double ms = t * (double) tickMs;
        if (scenario != Scenario::hostStopped)
        {
            writes += blockWritesPerTick;
            s.counter = (uint32_t) writes;
        }
        s.hostTransportState = scenario == Scenario::hostStopped ? 1 : 2;

        if (scenario == Scenario::music)
        {
            seed = seed * 1664525u + 1013904223u;
            const double noise = (double) (seed >> 8) / 16777216.0;
            const double hit = std::exp (-std::fmod (ms, 500.0) / 90.0);
            const double bed = 0.25 + 0.1 * std::sin (ms / 700.0);
            const double amp = std::min (1.4, bed + 0.9 * hit + 0.05 * noise);
            s.peakDbL = (float) (20.0 * std::log10 (amp));
            s.peakDbR = s.peakDbL - 1.5f * (float) noise;
            s.grDbL = (float) std::max (-60.0, std::min (0.0, -(s.peakDbL + 6.0) * 0.8));
            s.grDbR = (float) std::max (-60.0, std::min (0.0, -(s.peakDbR + 6.0) * 0.8));
        }
        else
        {
            s.peakDbL = s.peakDbR = -100.0f;
            s.grDbL = s.grDbR = 0.0f;
        }
        stream.push_back (s);
    }
    return stream;
}

struct Figures
{
    double repaintsPerSecond;      // per meter
    double paintMicrosPerTick;     // both meters
    double paintMicrosPerRepaint;
    double pollMicrosPerTick;      // both meters
};

Figures run (Scenario scenario, float scale)
{
    const auto stream = makeStream (scenario);
    StreamSource source;
    PeakLedBar peak (source);
    GRLedBar gr (source);
    peak.setSize (meterWidth, meterHeight);
    gr.setSize (meterWidth, meterHeight);

    juce::Image canvas (juce::Image::ARGB, juce::roundToInt (meterWidth * scale), juce::roundToInt (meterHeight * scale), true);
    int repaints = 0;
    double paintSeconds = 0.0, pollSeconds = 0.0;

    for (const auto& snapshot : stream)
    {
        source.block = snapshot;
        for (LedMeterBar* meter : { static_cast<LedMeterBar*> (&peak), static_cast<LedMeterBar*> (&gr) })
        {
            const auto pollStart = bench::Clock::now();
            const bool repaint = meter->pollMeters();
            pollSeconds += bench::secondsSince (pollStart);
            if (! repaint)
                continue;

            ++repaints;
            const auto paintStart = bench::Clock::now();
            juce::Graphics g (canvas);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (meter->getLastRepaintArea()); // as the window would clip it
            g.setColour (juce::Colours::black);
            g.fillRect (meter->getLastRepaintArea()); // what the editor's background would be
            meter->paintEntireComponent (g, false);
            paintSeconds += bench::secondsSince (paintStart);
        }
    }

    const double n = (double) stream.size();
    return { repaints / 2.0 / simulatedSeconds, paintSeconds * 1e6 / n,
             repaints > 0 ? paintSeconds * 1e6 / repaints : 0.0, pollSeconds * 1e6 / n };
}
} // namespace

BENCH_CASE ("ui/led meters 10 s stream")
{
    struct Named { const char* name; Scenario scenario; };
    const Named scenarios[] = { { "music", Scenario::music },
                                { "playing silence", Scenario::playingSilence },
                                { "host stopped", Scenario::hostStopped } };
    for (const auto& s : scenarios)
        for (float scale : { 1.0f, 2.0f })
        {
            // Best of three runs: the figures are per tick, so noise only adds.
            Figures best { 0.0, 1e30, 1e30, 1e30 };
            for (int r = 0; r < 3; ++r)
            {
                const auto f = run (s.scenario, scale);
                best.repaintsPerSecond = f.repaintsPerSecond;
                best.paintMicrosPerTick = std::min (best.paintMicrosPerTick, f.paintMicrosPerTick);
                best.paintMicrosPerRepaint = std::min (best.paintMicrosPerRepaint, f.paintMicrosPerRepaint);
                best.pollMicrosPerTick = std::min (best.pollMicrosPerTick, f.pollMicrosPerTick);
            }
            const std::string prefix = std::string ("led meters, ") + s.name + ", " + (scale > 1.5f ? "200 %" : "100 %");
            bench::report (prefix + ": repaints per meter", best.repaintsPerSecond, "/s (moving LEDs: every second poll)");
            bench::report (prefix + ": paint, both meters", best.paintMicrosPerTick, "us/tick");
            bench::report (prefix + ": paint", best.paintMicrosPerRepaint, "us/repaint");
            bench::report (prefix + ": poll, both meters", best.pollMicrosPerTick, "us/tick");
        }
}
