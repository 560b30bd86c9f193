#pragma once

#include <map>
#include <memory>
#include <string>

// One instance of an LV2 plug-in installed on the system (found through lilv
// on the usual LV2 path), run block by block, so a third-party processor's cost
// can be measured beside ours in the same benchmark run. Provides the host
// features such plug-ins commonly require (URID map and unmap, options with the
// rate and block lengths, bounded block length); control inputs sit at their
// defaults unless given; atom inputs receive empty sequences.
class Lv2Peer
{
public:
    Lv2Peer (const std::string& uri, double rate, int maxBlock, const std::map<std::string, float>& controls = {});
    ~Lv2Peer();

    Lv2Peer (const Lv2Peer&) = delete;
    Lv2Peer& operator= (const Lv2Peer&) = delete;

    // False when the plug-in is not installed or could not be instantiated; getError() says why.
    bool isLoaded() const noexcept;
    const std::string& getError() const noexcept { return error; }

    int getNumAudioInputs() const noexcept;
    int getNumAudioOutputs() const noexcept;

    // Runs n frames (n <= maxBlock): one input per audio input, one output per audio output.
    void run (const float* const* inputs, float* const* outputs, int n);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string error;
};
