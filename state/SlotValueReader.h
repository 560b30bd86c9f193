#pragma once

#include <juce_core/juce_core.h>

#include <map>

class BrashivoreAudioProcessor;

// Reads the parameter values a slot was loaded or saved with, for display,
// without touching the live parameters.
using SlotParamValues = std::map<juce::String, float>;

// Decodes a slot baseline for display: a TRB1 version 1 blob entry by entry as
// stored (any ID, any value, later entries win); anything else is read as an
// XML-in-binary parameter tree. Fewer than 8 bytes give an empty map.
SlotParamValues decodeSlotBaselineForDisplay (const juce::MemoryBlock& blob);

// Adds every "PARAM" (any case) with an "id" below and including element:
// "value" as a number, 0 when missing or not finite, clamped to 0..1.
void extractParamValuesFromApvtsXml (const juce::XmlElement& element, SlotParamValues& values);

// The values of slot (0 or less for A, else B). A slot without a baseline:
// when active, its live values are committed as its baseline first; when
// inactive, its stored snapshot is shown (normalised) and nothing is committed,
// so the slot does not turn up modified when it is selected later.
SlotParamValues extractSlotParamValues (BrashivoreAudioProcessor& processor, int slot);
