#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

// Host state, preset files and clipboard blobs come from outside the plug-in.
// JUCE's readers trust them: the XML parser recurses once per nesting level and
// expands DTD entities, and MemoryBlock::fromBase64Encoding allocates whatever
// size the text declares. These helpers check the input first and hand it to
// JUCE only when it is within bounds. None of them throws (except on running
// out of memory while copying within those bounds).
namespace SafeStateInput
{
// Our own host states are a few kilobytes and presets under one; these leave
// generous headroom while keeping a hostile input cheap to reject.
constexpr size_t maxXmlTextBytes = 1u << 20;
constexpr int maxXmlDepth = 32;
constexpr size_t maxDecodedBlockBytes = 1u << 20;
constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// True when the text is small enough, valid UTF-8, has no DOCTYPE or ENTITY
// declaration, no "base64:" or repeated attribute, no entity beyond the
// predefined and numeric ones, and does not nest deeper than maxXmlDepth.
bool isAcceptableXmlText (const char* utf8, size_t numBytes);
bool isAcceptableXmlText (const juce::String& text);

// Parses XML text after the checks above; nullptr when rejected or malformed.
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text);

// Reads a file of at most maxPresetFileBytes and parses it as above.
std::unique_ptr<juce::XmlElement> parseBoundedXmlFile (const juce::File& file);

// The equivalent of AudioProcessor::getXmlFromBinary with the header, the
// declared length and the text checked before parsing.
std::unique_ptr<juce::XmlElement> xmlFromBinary (const void* data, size_t numBytes);

// MemoryBlock::fromBase64Encoding for untrusted text: the declared byte count
// must be plain decimal digits, at most maxDecodedBlockBytes, and must match
// the number of payload characters exactly ("0." is the empty block). White
// space is ignored; any character outside JUCE's base64 alphabet rejects.
// On failure the output is left untouched.
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& out);

// True when the element or any element below it has an attribute whose name
// starts with "base64:" (ValueTree::fromXml would decode it without bounds),
// repeats an attribute name, or contains a text element (a ValueTree cannot
// hold one).
bool hasUnsafeTreeContent (const juce::XmlElement& element);

// ValueTree::fromXml for untrusted XML: an invalid tree when hasUnsafeTreeContent.
juce::ValueTree treeFromXml (const juce::XmlElement& element);

// Decimal integer as the C library reads it (leading white space, optional
// sign, digits, rest ignored; no digits gives 0), with overflow checking.
// False when the number does not fit into 32 signed bits.
bool parseDecimalInt (const juce::String& text, juce::int64& out);
} // namespace SafeStateInput

using SafeStateInput::parseBoundedXml;
using SafeStateInput::parseBoundedXmlFile;
