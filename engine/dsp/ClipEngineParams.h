#pragma once

#include "engine/dsp/DeveloperValues.h"

#include <cmath>

// The clip engine's developer switches and values for one block, clamped to the
// ranges the curves are tuned for. Filled once per block from a snapshot.
struct ClipEngineParams
{
    bool memoryOn = true;
    bool slewOn = true;
    bool driveOn = true;
    bool staticBiasOn = true;
    bool dynBiasOn = true;
    bool transientOn = true;

    float exciter = DevDefaults::exciterAmount;     // 0..1
    float rectifier = DevDefaults::rectifierAmount; // 0..0.5
    float transient = DevDefaults::transientAmount; // 0..4
    float mismatch = DevDefaults::stereoMismatch;   // 0..0.05
    float push = DevDefaults::saturationPush;       // 0..8
    float trim = 0.0f;                              // dB, loudness compensation at full wet amount
    float rate = 44100.0f;                          // clip rate, Hz
    int factor = 1;
    float dcCoeff = 0.0f;

    // Highest trim the compensation accepts; far above anything the developer
    // page can set, it only keeps absurd values from overflowing to infinity.
    static constexpr float maxTrimDb = 60.0f;

    static float clampOr (float v, float lo, float hi, float fallback) noexcept
    {
        if (! std::isfinite (v))
            return fallback;
        return v < lo ? lo : (v > hi ? hi : v);
    }

    static ClipEngineParams fromSnapshot (const DeveloperSnapshot& dev, int mode, float clipRate, int oversamplingFactor,
                                          float dcCoefficient) noexcept
    {
        ClipEngineParams p;
        p.memoryOn = dev.toggles[devMemory];
        p.slewOn = dev.toggles[devSlew];
        p.driveOn = dev.toggles[devDrive];
        p.staticBiasOn = dev.toggles[devStaticBias];
        p.dynBiasOn = dev.toggles[devDynBias];
        p.transientOn = dev.toggles[devTransient];
        p.exciter = clampOr (dev.exciterAmount, 0.0f, 1.0f, DevDefaults::exciterAmount);
        p.rectifier = clampOr (dev.rectifierAmount, 0.0f, 0.5f, DevDefaults::rectifierAmount);
        p.transient = clampOr (dev.transientAmount, 0.0f, 4.0f, DevDefaults::transientAmount);
        p.mismatch = clampOr (dev.stereoMismatch, 0.0f, 0.05f, DevDefaults::stereoMismatch);
        p.push = clampOr (dev.saturationPush, 0.0f, 8.0f, DevDefaults::saturationPush);
        const size_t m = (size_t) ClipModes::clamp (mode);
        const float trim = dev.modeTrim[m] + dev.modeGain[m];
        p.trim = std::isfinite (trim) ? (trim > maxTrimDb ? maxTrimDb : trim) : 0.0f;
        p.rate = clipRate;
        p.factor = oversamplingFactor > 1 ? oversamplingFactor : 1;
        p.dcCoeff = dcCoefficient;
        return p;
    }
};
