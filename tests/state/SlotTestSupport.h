/*
 * Sets and reads live parameters for the tests. setReal takes real units and goes through the host
 * notification, so parameter listeners react as they do to automation, while liveNormalised
 * returns 0 to 1 values in tracked order.
 */
#pragma once

#include "support/ProcessorTestProbe.h"

// Small helpers shared by the slot and host state tests.
namespace SlotTest
{
inline void setReal (BrashivoreAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.getValueTreeState().getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float real (BrashivoreAudioProcessor& p, const juce::String& id)
{
    return p.getValueTreeState().getRawParameterValue (id)->load();
}

// Gives the mask with only that parameter's bit set: index 3 gives 8. The index must be from 0 to
// 31.
inline uint32_t bit (int trackedIndex) { return 1u << (uint32_t) trackedIndex; }

inline juce::String keyOf (BrashivoreAudioProcessor& p, int slot)
{
    return p.getSlotPresetKey (slot);
}

inline void pumpMessages (int milliseconds = 80)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

inline std::vector<float> liveNormalised (BrashivoreAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* id : ParamIds::tracked)
        values.push_back (p.getValueTreeState().getParameter (id)->getValue());
    return values;
}
} // namespace SlotTest
