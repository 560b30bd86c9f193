/*
 * Turns meter snapshots into a brightness for each LED and tells the caller which LEDs to repaint.
 * A tick reads both columns, puts rest levels in their place once the counter has stood still too
 * long, passes them through the ballistics into the held levels, and eases each LED towards the
 * target its held level gives. Peak and gain reduction share this path: the config supplies the
 * numbers, and its kind sets which way levels are compared.
 */
#include "ui/kit/LedMeterModel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int creamEntry = 11;
constexpr int redEntry = 13;
constexpr int amberEntry = 14;

constexpr float silentPeakDb = -100.0f;
constexpr float peakRestSnapDb = -99.0f;   // a falling peak at or below this rests
constexpr float grRestSnapDb = -0.01f;     // a recovering reduction above this rests
constexpr int hostStopped = 1;

float smoothstep (float u)
{
    return (3.0f - 2.0f * u) * u * u;
}
} // namespace

LedMeterModel::Config LedMeterModel::peakConfig()
{
    return { Kind::peak,
             { -65.0f, -50.0f, -45.0f, -40.0f, -35.0f, -30.0f, -26.0f, -22.0f, -18.0f, -15.0f, -12.0f, -10.0f, -7.0f,
               -3.0f, -0.5f },
             silentPeakDb, silentPeakDb, 6.0f,
             1.3125f,
             0.45f, 0.15f,
             0.08f, 0.1f, 0.92f,
             0.002f, 0.003f,
             true,
             { creamEntry, creamEntry, creamEntry, creamEntry, creamEntry, creamEntry, creamEntry, creamEntry,
               creamEntry, creamEntry, creamEntry, amberEntry, amberEntry, amberEntry, redEntry } };
}

LedMeterModel::Config LedMeterModel::gainReductionConfig()
{
    Config c { Kind::gainReduction,
               { -0.5f, -1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f, -8.0f, -10.0f, -12.0f, -14.0f, -16.0f, -18.0f,
                 -20.0f, -24.0f },
               0.0f, -60.0f, 0.0f,
               0.4f,
               0.45f, 0.15f,
               0.08f, 0.1f, 0.92f,
               0.002f, 0.003f,
               false,
               {} };
    c.paletteEntries.fill (creamEntry);
    return c;
}

LedMeterModel::LedMeterModel (Config c) : config (c)
{
    restart (0);
}

// The shown values are cleared too, so the picture on screen must be dark as well: an LED left lit
// there whose brightness stays at 0 would not be reported.
void LedMeterModel::restart (uint32_t counterNow)
{
    heldLevel.fill (config.restLevel);
    for (auto& column : brightness)
        column.fill (0.0f);
    for (auto& column : shown)
        column.fill (0.0f);
    lastCounter = counterNow;
    staleTicks = 0;
}

void LedMeterModel::setReleaseStep (float dbPerTick)
{
    // std::clamp lets NaN through, so it has to be refused here, before it can reach the
    // ballistics.
    if (std::isfinite (dbPerTick))
        config.releaseStep = std::clamp (dbPerTick, minReleaseStep, maxReleaseStep);
}

float LedMeterModel::readLevel (const MeterSnapshot& s, int column) const
{
    const bool peak = config.kind == Kind::peak;
    const bool right = column == 1 && s.outputChannels >= 2; // mono: the right column mirrors the left
    const float v = peak ? (right ? s.peakDbR : s.peakDbL) : (right ? s.grDbR : s.grDbL);
    return std::isfinite (v) ? v : config.restLevel;
}

// Moves away from rest follow the input at once; only the way back is limited. With the default
// step, a peak held at -10 dB goes to -11.3125 after one tick of silence.
float LedMeterModel::applyBallistics (float x, float h) const
{
    x = std::clamp (x, config.lowestLevel, config.highestLevel);

    if (config.kind == Kind::peak)
    {
        if (x < h)
            x = std::max (h - config.releaseStep, x); // falls at most releaseStep per tick
        return x <= peakRestSnapDb ? silentPeakDb : x;
    }

    if (x > h)
        x = std::min (h + config.releaseStep, x); // recovers at most releaseStep per tick
    return x > grRestSnapDb ? 0.0f : x;
}

float LedMeterModel::targetFor (const Config& c, float level, int led)
{
    const bool peak = c.kind == Kind::peak;
    const auto reaches = [&] (float threshold) { return peak ? level >= threshold : level <= threshold; };

    if (reaches (c.thresholds[(size_t) led]))
        return 1.0f;
    // LED 0 has no threshold before it to fade from, so its target is either 0 or 1.
    if (led == 0)
        return 0.0f;

    const float from = c.thresholds[(size_t) led - 1];
    const float to = c.thresholds[(size_t) led];
    if (! reaches (from))
        return 0.0f;

    const float span = std::max (std::abs (to - from), 0.001f);
    const float travelled = peak ? level - from : from - level;
    const float u = smoothstep (std::clamp (travelled / span, 0.0f, 1.0f));
    if (u < c.knee)
        return 0.0f;
    // On the peak meter, a level of -42.5 lies halfway from -45 to -40, so u is 0.5 and LED 3 aims
    // at 0.1 + 0.82 * 0.42 / 0.92, about 0.47.
    const float t = c.partialMin + (c.partialMax - c.partialMin) * (u - c.knee) / (1.0f - c.knee);
    return std::clamp (t, 0.0f, c.partialMax);
}

LedMeterModel::LedMask LedMeterModel::updateColumn (int column)
{
    LedMask changed = 0;
    const float level = heldLevel[(size_t) column];

    for (int i = 0; i < ledCount; ++i)
    {
        auto& b = brightness[(size_t) column][(size_t) i];
        const float t = targetFor (config, level, i);
        float next = b + (t - b) * (t > b ? config.riseCoeff : config.fallCoeff);
        // Easing alone only nears the target; the snap makes it arrive, which the exact b == t
        // test below needs.
        if (std::abs (next - t) < config.snapEpsilon)
            next = t;
        b = std::clamp (next, 0.0f, 1.0f);

        // Measured against what was last painted, so a slow fade that creeps
        // in small steps still ends exactly where it settles on screen.
        auto& painted = shown[(size_t) column][(size_t) i];
        const float drift = std::abs (b - painted);
        if (drift > config.changeEpsilon || (b == t && drift > 0.0f))
        {
            changed |= bitFor (column, i);
            painted = b;
        }
    }
    return changed;
}

LedMeterModel::LedMask LedMeterModel::tick (const MeterSnapshot& s)
{
    float levels[columnCount] = { readLevel (s, 0), readLevel (s, 1) };

    if (s.counter == lastCounter)
    {
        // The count stops at 6, one past the limit, so it cannot overflow however long the counter
        // stands still.
        if (staleTicks <= staleTickLimit)
            ++staleTicks;
    }
    else
    {
        lastCounter = s.counter;
        staleTicks = 0;
    }

    // Rest still goes through the ballistics below, so the meter sinks step by step instead of
    // going blank at once.
    if (staleTicks > staleTickLimit)
        levels[0] = levels[1] = config.restLevel; // the host stopped processing

    if (config.kind == Kind::gainReduction && s.hostTransportState == hostStopped)
        levels[0] = levels[1] = 0.0f;

    LedMask changed = 0;
    for (int c = 0; c < columnCount; ++c)
    {
        heldLevel[(size_t) c] = applyBallistics (levels[c], heldLevel[(size_t) c]);
        // The columns use separate bits, 0 to 14 and 15 to 29, so their masks combine without
        // clashing.
        changed |= updateColumn (c);
    }
    return changed;
}
