#include "state/SlotValueReader.h"
#include "state/BaselineBlob.h"
#include "state/SafeStateInput.h"
#include "state/SlotStore.h"

#include <cmath>

namespace
{
// A slot snapshot holds values in the parameters' own units; the display map
// holds normalised values as a baseline does.
SlotParamValues valuesFromSnapshot (juce::AudioProcessorValueTreeState& parameters, const juce::MemoryBlock& snapshot)
{
    SlotParamValues values;
    const auto xml = SafeStateInput::xmlFromBinary (snapshot.getData(), snapshot.getSize());

    if (xml == nullptr)
        return values;

    for (auto* child : xml->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("PARAM"))
            continue;

        const auto id = child->getStringAttribute ("id");
        auto* param = parameters.getParameter (id);
        const auto v = child->getDoubleAttribute ("value");

        if (param != nullptr && std::isfinite (v))
            values[id] = juce::jlimit (0.0f, 1.0f, param->convertTo0to1 ((float) v));
    }

    // "Bypass" is not part of a slot: it is the one live switch of both.
    if (auto* bypass = parameters.getParameter (ParamIds::bypass))
        values[ParamIds::bypass] = bypass->getValue();

    return values;
}
} // namespace

SlotParamValues extractSlotParamValues (SlotStore& slots, int slot)
{
    const int s = slot <= 0 ? 0 : 1;

    // Held across the check and the commit so the active slot cannot change in between.
    const juce::ScopedLock sl (slots.getStateLock());

    auto blob = slots.getSlotBaselineBlob (s);

    if (blob.isEmpty())
    {
        const bool active = s == slots.getActiveSlot();

        if (! active)
        {
            juce::MemoryBlock snapshot;
            slots.getSlotStateBlob (s, snapshot);
            return valuesFromSnapshot (slots.getParameterTree(), snapshot);
        }

        slots.commitSlotBaseline (s);
        blob = slots.getSlotBaselineBlob (s);
    }

    return BaselineBlob::readForDisplay (blob);
}
