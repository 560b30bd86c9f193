#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Small pieces of the slot store that work on parameter trees and values.

// Removes the root property "isStateA" and every "PARAM" child whose "id" is
// "Bypass": a slot never carries the global bypass.
void stripSlotExclusions (juce::ValueTree& tree);

// Removes every "PARAM" child whose "id" equals the ID, last child first.
void removeParamChildren (juce::ValueTree& tree, const juce::String& id);

// Values compared in the units the user sees: whole units for Drive and the
// switches, hundredths for everything else; halves go to the even neighbour.
double quantiseTrackedValue (const juce::String& id, double value) noexcept;
double quantiseTrackedValue (int trackedIndex, double value) noexcept;

// Two normalised values of a tracked parameter count as equal when they
// quantise to the same real value; without such a parameter, within 1e-6.
bool matchesBaseline (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float a, float b);

// The same for a known parameter and tracked index; lock- and allocation-free
// for the parameter listener.
bool matchesBaseline (const juce::RangedAudioParameter* parameter, int trackedIndex, float a, float b) noexcept;
