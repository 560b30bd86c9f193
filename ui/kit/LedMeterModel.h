#pragma once

#include "ui/kit/MeterSource.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The logic of one LED meter (two columns of fifteen LEDs), shared by the
// peak and the gain-reduction meter, which differ only in their Config: the
// meter block reading with its staleness rule, the level ballistics, the
// per-LED targets with soft partial lighting, and the brightness easing.
class LedMeterModel
{
public:
    static constexpr int ledCount = 15;
    static constexpr int columnCount = 2;
    // Ticks without a new meter write that still show the last values; from
    // the next one on the audio counts as stopped (the engine's MeterReader
    // applies the same rule).
    static constexpr int staleTickLimit = 5;
    static constexpr float minReleaseStep = 0.01f;
    static constexpr float maxReleaseStep = 3.0f;

    enum class Kind
    {
        peak,         // levels rise towards 0 dB; LED i lit when level >= threshold
        gainReduction // levels fall below 0 dB; LED i lit when level <= threshold
    };

    struct Config
    {
        Kind kind;
        std::array<float, ledCount> thresholds; // LED 0 first
        float restLevel;
        float lowestLevel, highestLevel;        // levels read are clamped to this range
        float releaseStep;                      // dB per tick back towards rest
        float riseCoeff, fallCoeff;             // brightness easing per tick
        float knee, partialMin, partialMax;     // partial lighting between thresholds
        float snapEpsilon, changeEpsilon;
        bool ledZeroAtBottom;
        std::array<int, ledCount> paletteEntries; // colour of each lit LED
    };

    static Config peakConfig();
    static Config gainReductionConfig();

    explicit LedMeterModel (Config config);

    // Back to rest: levels at rest, LEDs dark, counting from counterNow.
    void restart (uint32_t counterNow);

    // One bit per LED, bit (column * ledCount + led).
    using LedMask = uint32_t;
    static constexpr LedMask bitFor (int column, int led) noexcept { return LedMask (1) << (column * ledCount + led); }

    // One poll of the meter block. Returns the LEDs whose lit state changed
    // visibly (the meter repaints only those); 0 when nothing did.
    LedMask tick (const MeterSnapshot& snapshot);

    // Clamped to minReleaseStep..maxReleaseStep; non-finite values are ignored.
    void setReleaseStep (float dbPerTick);
    float getReleaseStep() const noexcept { return config.releaseStep; }

    // The brightness LED `led` aims at for a held level.
    static float targetFor (const Config& config, float level, int led);

    const Config& getConfig() const noexcept { return config; }
    float getHeldLevel (int column) const noexcept { return heldLevel[(std::size_t) column]; }
    float getBrightness (int column, int led) const noexcept { return brightness[(std::size_t) column][(std::size_t) led]; }
    int getStaleTicks() const noexcept { return staleTicks; }

private:
    float readLevel (const MeterSnapshot& s, int column) const;
    float applyBallistics (float level, float held) const;
    LedMask updateColumn (int column);

    Config config;
    std::array<float, columnCount> heldLevel {};
    std::array<std::array<float, ledCount>, columnCount> brightness {};
    std::array<std::array<float, ledCount>, columnCount> shown {}; // as last painted
    uint32_t lastCounter = 0;
    int staleTicks = 0;
};
