#pragma once

#include "support/ProcessorDigest.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A stored reference of the whole processor's sound: for every setting of the
// output digest, a few windows of output frames spread over the run (the
// start-up left out), kept as the exact floats. A change anywhere in the chain
// that moves a setting's output is found by comparing a fresh run with it.
//
// File (little-endian): "BRSHREF1", version, setting count, window count,
// frames per window, the windows' first frames, a check of the settings table;
// then per setting its name, the check of its definition, its channel count and
// its samples (channel by channel, windows in order).
namespace OutputReference
{
constexpr uint32_t formatVersion = 1;

struct Entry
{
    std::string name;
    uint64_t definitionCheck = 0;
    int channels = 0;
    std::vector<float> samples; // channels * frames
};

struct Reference
{
    int windowFrames = 0;
    std::vector<int64_t> windowStarts;
    std::vector<Entry> entries;

    int frames() const noexcept { return windowFrames * (int) windowStarts.size(); }
    int64_t runLength() const noexcept;
};

// The windows a new reference records.
Reference emptyLayout();

// What identifies a setting's definition: name, rate, channels, parameters,
// faults and whether it changes during the run (what it changes cannot be seen).
uint64_t definitionCheck (const ProcessorDigest::Setting& setting);
uint64_t tableCheck (const std::vector<Entry>& entries);

// The reference's windows of one run, channel by channel.
std::vector<float> windowsOf (const ProcessorDigest::Output& output, int channels, const Reference& layout);

// Runs every setting for the layout's windows.
Reference record (const std::vector<ProcessorDigest::Setting>& settings, const Reference& layout);

juce::MemoryBlock write (const Reference& reference);
// Empty with `error` set when the data is not a complete reference of this version.
std::optional<Reference> read (const juce::MemoryBlock& data, std::string& error);

struct Moved
{
    std::string name;
    double largest = 0.0; // absolute; infinite where NaN meets a number
    int channel = 0;
    int64_t frame = 0;     // in the run
    size_t differing = 0;  // samples whose bits differ
    size_t samples = 0;
};

struct Comparison
{
    // Settings table: what the stored reference lacks, what it has beyond the
    // current table, and settings of the same name defined differently.
    std::vector<std::string> added, removed, redefined;
    std::vector<Moved> moved;     // beyond the limit
    std::vector<Moved> nudged;    // bits differ, within the limit
    bool tableChanged() const noexcept { return ! added.empty() || ! removed.empty() || ! redefined.empty(); }
};

// Compares a fresh recording with the stored one; a setting moves when any
// sample differs by more than `limit`.
Comparison compare (const Reference& stored, const Reference& current, double limit);

// Readable account of a comparison for a failing test.
std::string describe (const Comparison& comparison, size_t settingCount);
} // namespace OutputReference
