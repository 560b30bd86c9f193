#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterIds.h"

#include <array>
#include <map>
#include <vector>

// TRB1 baseline blob: the normalised values of the tracked parameters, as a
// little-endian record "TRB1", version, count, then (length, ID bytes, float)
// per entry. Writers always emit the tracked IDs in dirty-mask bit order.
namespace BaselineBlob
{
using Values = std::array<float, ParamIds::numTracked>;

constexpr uint32_t magic = 0x54524231; // bytes 0x31 0x42 0x52 0x54
constexpr uint16_t version = 1;
constexpr size_t headerBytes = 8;
constexpr size_t smallestEntryBytes = 7; // length, one ID byte, float
constexpr int maxIdBytes = 63;

// The writer: values as given, in tracked order.
juce::MemoryBlock write (const Values& values);

// values[i] clamped to 0..1; 0 for every index the list does not reach.
juce::MemoryBlock writeFromList (const std::vector<float>& values);

// Lenient reader: all values 0 first, then every readable entry until the
// first malformed one (clamped; unknown IDs skipped).
void readLenient (const void* data, size_t size, Values& out) noexcept;

// Strict reader for host state: true with the blob's values over the fallback
// when the whole blob is well formed; false with out = fallback otherwise.
bool readStrict (const void* data, size_t size, const Values& fallback, Values& out) noexcept;

// Display reader: every entry as it comes (any ID, unclamped). A blob that is
// not TRB1 version 1 is read as an XML-in-binary parameter tree instead.
std::map<juce::String, float> readForDisplay (const juce::MemoryBlock& blob);

// Adds the "PARAM" values of an XML parameter tree (depth first), clamped to 0..1.
void extractParamValuesFromApvtsXml (const juce::XmlElement& xml, std::map<juce::String, float>& out);
} // namespace BaselineBlob

// Each parameter's current normalised value (0 when the tree lacks it).
juce::MemoryBlock writeBaselineBlob (juce::AudioProcessorValueTreeState& parameterTree);

// The values a parameter tree (a checked preset or snapshot, not live) would
// give the parameters, normalised as the live parameters would hold them;
// a parameter the tree lacks counts with its default.
juce::MemoryBlock writeBaselineBlob (juce::AudioProcessorValueTreeState& parameterTree, const juce::ValueTree& values);
