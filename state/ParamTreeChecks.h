#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/SafeStateInput.h"

#include <utility>

// Checks for parameter trees that arrive from outside (host state slots and
// preset files) before they may touch the live parameters.
//
// Typical use:
//     auto xml = parseBoundedXml (text);                       // bounded, no DTD
//     if (xml && checkParamXml (*xml, apvts, legacyParamIds()))
//     {
//         auto tree = juce::ValueTree::fromXml (*xml);          // safe after the check
//         if (validateParamTree (tree, apvts, {}))
//             apvts.replaceState (tree);
//     }

// IDs that count as known to checkParamXml although no parameter has them.
const juce::StringArray& legacyParamIds();

// Working state of one checkParamXml run: the IDs seen so far with their values.
struct ParamXmlCheckContext
{
    juce::AudioProcessorValueTreeState& params;
    const juce::StringArray& legacyIds;
    juce::Array<std::pair<juce::String, double>> seen;
};

// The XML as it came: root tag "BRASHIVOREParams" (any case), only childless
// "PARAM" children (any case) with a known "id" and a strict numeric "value",
// repeated IDs only with equal values, no text, no "base64:" or repeated
// attributes.
bool checkParamXml (const juce::XmlElement& element, juce::AudioProcessorValueTreeState& tree, const juce::StringArray& legacyIds);

// One child of the root; depth is the child's nesting level below the root (1).
bool visitParamXml (ParamXmlCheckContext& context, const juce::XmlElement& element, int depth);

// Makes the tree canonical: unknown, excluded and repeated "PARAM" entries
// dropped, values clamped and snapped, missing parameters added with their
// defaults. False (tree untouched) when the type differs (case-sensitive) or a
// value does not parse.
bool validateParamTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& params, const juce::StringArray& exclusions);

// Strict finite decimal number with optional exponent, white space trimmed.
bool parseParamValueText (const juce::String& text, double& out);

// Sets "value" of the first child with that "id", appending a "PARAM" when none has it.
void setParamInTree (juce::ValueTree& tree, const juce::String& id, double value);
