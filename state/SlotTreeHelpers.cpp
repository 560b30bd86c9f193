/*
 * Removes from a parameter tree what a slot must not carry, and decides whether two normalised
 * values look the same to the user. The comparison converts both values to real units, rounds them
 * to the step chosen by the tracked index and then asks for exact equality. The overloads that
 * take an ID look the index up and follow the same path.
 */
#include "state/SlotTreeHelpers.h"

#include "engine/ParameterIds.h"

#include <cmath>
#include <cstring>

namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier isStateAProperty ("isStateA");

bool isWholeUnitIndex (int index) noexcept
{
    switch (index)
    {
        case ParamIds::idxDrive:
        case ParamIds::idxDualMono:
        case ParamIds::idxMsPostClip:
        case ParamIds::idxSafeLimiterMode:
        case ParamIds::idxOversampling:
        case ParamIds::idxClipMode:
        case ParamIds::idxBypass:
            return true;
        default:
            return false;
    }
}

int trackedIndexOf (const juce::String& id) noexcept
{
    for (int i = 0; i < ParamIds::numTracked; ++i)
        if (id == ParamIds::tracked[(size_t) i])
            return i;
    // An untracked ID ends up in the default case of isWholeUnitIndex, so its value is rounded to
    // hundredths.
    return -1;
}

// nearbyint in the default rounding mode sends halves to the even neighbour.
double quantise (bool wholeUnits, double value) noexcept
{
    return wholeUnits ? std::nearbyint (value) : std::nearbyint (value * 100.0) / 100.0;
}
} // namespace

void removeParamChildren (juce::ValueTree& tree, const juce::String& id)
{
    // Counting down keeps the lower indexes valid after a removal, so adjacent duplicates are not
    // skipped.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasType (paramType) && child[idProperty].toString() == id)
            tree.removeChild (i, nullptr);
    }
}

void stripSlotExclusions (juce::ValueTree& tree)
{
    if (! tree.isValid())
        return;
    tree.removeProperty (isStateAProperty, nullptr);
    removeParamChildren (tree, ParamIds::bypass);
}

double quantiseTrackedValue (const juce::String& id, double value) noexcept
{
    return quantise (isWholeUnitIndex (trackedIndexOf (id)), value);
}

double quantiseTrackedValue (int trackedIndex, double value) noexcept
{
    return quantise (isWholeUnitIndex (trackedIndex), value);
}

bool matchesBaseline (const juce::RangedAudioParameter* parameter, int trackedIndex, float a, float b) noexcept
{
    if (parameter == nullptr)
        return std::abs (a - b) <= 0.000001f;

    const double qa = quantiseTrackedValue (trackedIndex, (double) parameter->convertFrom0to1 (a));
    const double qb = quantiseTrackedValue (trackedIndex, (double) parameter->convertFrom0to1 (b));
    // Exact comparison works because both sides went through the same rounding: 3.141 and 3.144
    // both become 3.14, while 3.144 and 3.146 differ.
    return qa == qb;
}

bool matchesBaseline (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float a, float b)
{
    return matchesBaseline (tree.getParameter (id), trackedIndexOf (id), a, b);
}
