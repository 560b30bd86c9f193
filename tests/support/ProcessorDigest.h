#pragma once

#include "engine/BrashivoreAudioProcessor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The whole processor's output over a wide set of settings (every clip mode and
// oversampling setting, mono, dual mono, mid/side, filters, safety modes, delta
// and bypass, developer values, faults, other rates), for checking that a
// speed change left the sound alone. Shared by the output-digest benchmark
// and the engine tests.
namespace ProcessorDigest
{
using Event = std::function<void (BrashivoreAudioProcessor&, int block)>;

struct Setting
{
    std::string name;
    double rate = 48000.0;
    int channels = 2;
    std::vector<std::pair<const char*, float>> params; // set before preparing
    Event perBlock;                                    // changes during the run
    bool injectFaults = false;                         // NaN, infinity and DC stretches
};

struct Output
{
    // Per block: every output sample channel by channel, then the four meter
    // values (peak left, peak right, gain reduction left, right, in dB).
    std::vector<float> values;
    std::vector<bool> isMeter;
    uint64_t hash = 1469598103934665603ull; // FNV-1a over the values' bits

    void add (float v, bool meter);
};

// How an output differs from a reference run of the same setting (values in
// the same order). NaN against a number counts as an infinite difference.
struct Difference
{
    size_t differing = 0;     // values whose bits differ
    double largest = 0.0;     // over every value, meters included
    double largestAudio = 0.0; // over the output samples alone
    bool sameLength = true;
};
Difference compare (const std::vector<float>& reference, const Output& output);

std::vector<Setting> settings();

// Runs a freshly prepared processor with the setting for `frames` frames of
// programme material in blocks of odd and even lengths. With exactTanh the
// clip curves call the C library's tanh instead of FastTanh.
Output run (const Setting& setting, int64_t frames, bool exactTanh = false);

constexpr int64_t fullLength = 48000 * 2;
} // namespace ProcessorDigest
