/*
 * Keeps the clip engine's tuning values in two forms: a live set of atomics and a plain copy for
 * the audio code. Single values are stored into the live set, and snapshot() loads each of them
 * once, so a sub-block computes with values that stay put. Both forms draw on the same default
 * constants, but a new live set holds 0 in its per-mode arrays until setModeDefaults() runs, so
 * that call belongs before the first snapshot.
 */
#pragma once

#include "engine/dsp/ClipModes.h"

#include <array>
#include <atomic>
#include <cstddef>

// Tuning values of the clip engine, written one at a time by the developer page
// on the message thread and read whole by the audio thread once per sub-block.
// One value per clip mode.
using PerMode = std::array<float, ClipModes::count>;

constexpr PerMode perModeFilled (float value) noexcept
{
    // The braces matter: before C++20 a constexpr function may not declare an uninitialised
    // variable.
    PerMode values {};
    for (auto& v : values)
        v = value;
    return values;
}

namespace DevDefaults
{
constexpr float exciterAmount = 0.45f;
constexpr float rectifierAmount = 0.18f;
constexpr float transientAmount = 1.0f;
constexpr float preLowCut = 0.0f;
constexpr float postLowCut = 0.0f;
constexpr float stereoMismatch = 0.0f;
constexpr float saturationPush = 2.5f;
// Indexed by clip mode. The size is deduced from the list, so a forgotten entry fails the
// assertion below; declared as PerMode, the array would quietly fill the gap with 0.
constexpr std::array modeTrim { -4.7f, -4.9f, -3.6f, -6.8f, -2.3f, 0.7f, -5.1f, -4.7f, -8.55f, -0.3f };
static_assert (modeTrim.size() == ClipModes::count, "one trim per clip mode");
constexpr float modeGain = 0.0f;
constexpr float modeEq = 2.0f;
} // namespace DevDefaults

// The enumerators index the toggle arrays and the last one is their size, so a new toggle goes
// before it.
enum DevToggle
{
    devMemory = 0,
    devSlew,
    devDrive,
    devStaticBias,
    devDynBias,
    devTransient,
    numDevToggles
};

// Plain copy taken once per sub-block.
struct DeveloperSnapshot
{
    // One entry per toggle: a toggle added without another true here would start false, while the
    // live set starts every toggle true.
    std::array<bool, numDevToggles> toggles { true, true, true, true, true, true };
    float exciterAmount = DevDefaults::exciterAmount;
    float rectifierAmount = DevDefaults::rectifierAmount;
    float transientAmount = DevDefaults::transientAmount;
    float preLowCut = DevDefaults::preLowCut;
    float postLowCut = DevDefaults::postLowCut;
    float stereoMismatch = DevDefaults::stereoMismatch;
    float saturationPush = DevDefaults::saturationPush;
    PerMode modeGain = perModeFilled (DevDefaults::modeGain);
    // This copy compiles only while the trim table has exactly the type PerMode, that is, one
    // float per mode.
    PerMode modeTrim = DevDefaults::modeTrim;
    PerMode modeEq = perModeFilled (DevDefaults::modeEq);
};

// The live values: relaxed atomics, so the editor's writes and the audio
// thread's reads never race. No ordering between two values is relied on.
struct DeveloperValues
{
    // This array and the per-mode ones below have no initialisers; the constructor body fills
    // them.
    std::array<std::atomic<bool>, numDevToggles> devToggles;
    std::atomic<float> exciterAmount { DevDefaults::exciterAmount };
    std::atomic<float> rectifierAmount { DevDefaults::rectifierAmount };
    std::atomic<float> transientAmount { DevDefaults::transientAmount };
    std::atomic<float> preLowCut { DevDefaults::preLowCut };
    std::atomic<float> postLowCut { DevDefaults::postLowCut };
    std::atomic<float> stereoMismatch { DevDefaults::stereoMismatch };
    std::atomic<float> saturationPush { DevDefaults::saturationPush };
    std::array<std::atomic<float>, ClipModes::count> modeGain;
    std::array<std::atomic<float>, ClipModes::count> modeTrim;
    std::array<std::atomic<float>, ClipModes::count> modeEq;

    // Before C++20 a default-constructed atomic holds no usable value, so each array element gets
    // an explicit store before anything can load it.
    DeveloperValues() noexcept
    {
        for (auto& t : devToggles)
            t.store (true, std::memory_order_relaxed);
        for (auto& v : modeGain)
            v.store (0.0f, std::memory_order_relaxed);
        for (auto& v : modeTrim)
            v.store (0.0f, std::memory_order_relaxed);
        for (auto& v : modeEq)
            v.store (0.0f, std::memory_order_relaxed);
    }

    // The processor's constructor gives the per-mode arrays their values.
    void setModeDefaults() noexcept
    {
        // The elements are stored one by one, so a snapshot taken during this loop could hold the
        // first mode's trim of -4.7 and still 0 for the last.
        for (std::size_t i = 0; i < (std::size_t) ClipModes::count; ++i)
        {
            modeGain[i].store (DevDefaults::modeGain, std::memory_order_relaxed);
            modeTrim[i].store (DevDefaults::modeTrim[i], std::memory_order_relaxed);
            modeEq[i].store (DevDefaults::modeEq, std::memory_order_relaxed);
        }
    }

    // A value written during the copy lands in this snapshot or the next, depending on whether its
    // load has already happened. Two values changed together can therefore arrive one sub-block
    // apart, so no setting should depend on a pair matching.
    DeveloperSnapshot snapshot() const noexcept
    {
        DeveloperSnapshot s;
        for (std::size_t i = 0; i < s.toggles.size(); ++i)
            s.toggles[i] = devToggles[i].load (std::memory_order_relaxed);
        s.exciterAmount = exciterAmount.load (std::memory_order_relaxed);
        s.rectifierAmount = rectifierAmount.load (std::memory_order_relaxed);
        s.transientAmount = transientAmount.load (std::memory_order_relaxed);
        s.preLowCut = preLowCut.load (std::memory_order_relaxed);
        s.postLowCut = postLowCut.load (std::memory_order_relaxed);
        s.stereoMismatch = stereoMismatch.load (std::memory_order_relaxed);
        s.saturationPush = saturationPush.load (std::memory_order_relaxed);
        for (std::size_t i = 0; i < (std::size_t) ClipModes::count; ++i)
        {
            s.modeGain[i] = modeGain[i].load (std::memory_order_relaxed);
            s.modeTrim[i] = modeTrim[i].load (std::memory_order_relaxed);
            s.modeEq[i] = modeEq[i].load (std::memory_order_relaxed);
        }
        return s;
    }
};
