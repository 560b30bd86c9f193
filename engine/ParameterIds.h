/*
 * Gives each parameter a string ID and an index, so that state per parameter can sit in plain
 * arrays of numTracked entries. The two lists are kept in step by hand.
 */
#pragma once

#include <array>

// Parameter IDs in tracked order: bit i of a dirty mask stands for entry i.
namespace ParamIds
{
// JUCE looks parameters up by these strings, so changing one cuts saved state off from its
// parameter.
inline constexpr const char* input = "Input";
inline constexpr const char* ceiling = "Ceiling";
inline constexpr const char* output = "Output";
inline constexpr const char* drive = "Drive";
inline constexpr const char* clipMode = "ClipMode";
inline constexpr const char* oversampling = "Oversampling";
inline constexpr const char* dualMono = "DualMono";
inline constexpr const char* msPostClip = "MSPostClip";
inline constexpr const char* safeLimiterMode = "SafeLimiterMode";
inline constexpr const char* midVolume = "MidVolume";
inline constexpr const char* sideVolume = "SideVolume";
inline constexpr const char* outputHpf = "OutputHPF";
inline constexpr const char* outputLpf = "OutputLPF";
inline constexpr const char* bypass = "Bypass";

enum TrackedIndex
{
    idxInput = 0,
    idxCeiling,
    idxOutput,
    idxDrive,
    idxClipMode,
    idxOversampling,
    idxDualMono,
    idxMsPostClip,
    idxSafeLimiterMode,
    idxMidVolume,
    idxSideVolume,
    idxOutputHpf,
    idxOutputLpf,
    idxBypass,
    // Stays last, so that its value, 14, is the number of entries.
    numTracked
};

// Must follow TrackedIndex: drive is entry 3 because idxDrive is 3. A forgotten ID leaves a null
// pointer at the end, and a swap compiles unnoticed.
inline constexpr std::array<const char*, numTracked> tracked { input, ceiling, output, drive, clipMode, oversampling,
                                                                dualMono, msPostClip, safeLimiterMode, midVolume,
                                                                sideVolume, outputHpf, outputLpf, bypass };
} // namespace ParamIds
