#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/dsp/ClipModes.h"

// The fourteen host parameters: ranges, custom mappings and both text
// conversions. The processor hands createParameterLayout() to its tree.
namespace ParameterLayout
{
juce::AudioProcessorValueTreeState::ParameterLayout create();

// Normalised <-> value mappings of the parameters with custom travel.
float ceilingFromNormalised (float p);
float ceilingToNormalised (float v);
float midSideFromNormalised (float p);
float midSideToNormalised (float v);
float highPassFromNormalised (float p);
float highPassToNormalised (float v);
float lowPassFromNormalised (float p);
float lowPassToNormalised (float v);

// Text conversions.
juce::String formatDecibels (float value);
juce::String midSideText (float value);
juce::String highPassText (float value);
juce::String lowPassText (float value);
juce::String boolText (bool value);

float parseParameterText (const juce::String& text);
float parseMidSideText (const juce::String& text);
float parseHighPassText (const juce::String& text);
float parseLowPassText (const juce::String& text);
bool parseBoolText (const juce::String& text);

inline const juce::StringArray clipModeChoices (ClipModes::names.data(), ClipModes::count);
inline const juce::StringArray oversamplingChoices { "ZERO", "HQ", "ULTRA" };
inline const juce::StringArray dualMonoChoices { "Stereo", "Dual Mono" };
inline const juce::StringArray msPositionChoices { "Pre Clipping", "Post Clipping" };
inline const juce::StringArray safeLimiterChoices { "Off", "Safe", "Aggro" };
} // namespace ParameterLayout
