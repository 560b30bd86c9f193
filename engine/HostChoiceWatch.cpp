/*
 * Keeps the last value of each tracked parameter with a tolerance; start fills both, and until
 * then a tolerance is zero and the slightest change counts.
 */
#include "engine/HostChoiceWatch.h"

#include <cmath>

void HostChoiceWatch::start (juce::AudioProcessorValueTreeState& parameters)
{
    for (int i = 0; i < ParamIds::numTracked; ++i)
    {
        const auto* id = ParamIds::tracked[(size_t) i];
        const auto* raw = parameters.getRawParameterValue (id);
        lastSeen[(size_t) i].store (raw != nullptr ? raw->load() : 0.0f);

        if (const auto* parameter = parameters.getParameter (id))
        {
            const auto& range = parameter->getNormalisableRange();
            tolerance[(size_t) i] = 1.0e-6f * (range.end - range.start);
        }
    }
}

bool HostChoiceWatch::moved (int trackedIndex, float newValue) noexcept
{
    if (trackedIndex < 0 || trackedIndex >= ParamIds::numTracked)
        return false;
    // Reads and replaces in one step, so concurrent calls each compare with the value they
    // displaced.
    const float before = lastSeen[(size_t) trackedIndex].exchange (newValue);
    // The negated test makes NaN count as a move.
    return ! (std::abs (newValue - before) <= tolerance[(size_t) trackedIndex]);
}
