#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterIds.h"

#include <array>
#include <atomic>

// The last value the parameter listener saw of each tracked parameter, so that
// a call that moves a value can be told from one that repeats it (hosts and
// wrappers often send the value a parameter already has). Any thread; no lock,
// no allocation.
class HostChoiceWatch
{
public:
    // Records the parameters' present values and each one's smallest real move
    // (a millionth of its range, so conversion round trips do not count).
    void start (juce::AudioProcessorValueTreeState& parameters);

    // Records newValue (the parameter's own units) and tells whether it differs
    // from the value seen before. False for an index outside the tracked IDs.
    bool moved (int trackedIndex, float newValue) noexcept;

private:
    std::array<std::atomic<float>, ParamIds::numTracked> lastSeen {};
    std::array<float, ParamIds::numTracked> tolerance {};
};
