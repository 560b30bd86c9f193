#include "state/SlotValueReader.h"
#include "engine/BrashivoreAudioProcessor.h"
#include "state/SafeStateInput.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t baselineMagic = 0x54524231; // "TRB1"
constexpr uint16_t baselineVersion = 1;
constexpr size_t baselineHeaderBytes = 8;

uint16_t readU16 (const uint8_t* p) noexcept { return (uint16_t) (p[0] | (p[1] << 8)); }

uint32_t readU32 (const uint8_t* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

float readFloat (const uint8_t* p) noexcept
{
    const auto bits = readU32 (p);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

// A slot snapshot holds values in the parameters' own units; the display map
// holds normalised values like a baseline does.
SlotParamValues valuesFromSnapshot (BrashivoreAudioProcessor& processor, const juce::MemoryBlock& snapshot)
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
        auto* param = processor.apvts.getParameter (id);

        if (param == nullptr)
            continue;

        const auto v = child->getDoubleAttribute ("value");

        if (std::isfinite (v))
            values[id] = juce::jlimit (0.0f, 1.0f, param->convertTo0to1 ((float) v));
    }

    // "Bypass" is not part of a slot; it is the same live switch for both.
    if (auto* bypass = processor.apvts.getParameter (ParamIds::bypass))
        values[ParamIds::bypass] = bypass->getValue();

    return values;
}
} // namespace

void extractParamValuesFromApvtsXml (const juce::XmlElement& element, SlotParamValues& values)
{
    if (element.getTagName().equalsIgnoreCase ("PARAM") && element.hasAttribute ("id"))
    {
        auto v = element.getDoubleAttribute ("value", 0.0);

        if (! std::isfinite (v))
            v = 0.0;

        values[element.getStringAttribute ("id")] = (float) juce::jlimit (0.0, 1.0, v);
    }

    for (auto* child : element.getChildIterator())
        extractParamValuesFromApvtsXml (*child, values);
}

SlotParamValues decodeSlotBaselineForDisplay (const juce::MemoryBlock& blob)
{
    SlotParamValues values;
    const auto size = blob.getSize();

    if (size < baselineHeaderBytes)
        return values;

    const auto* bytes = static_cast<const uint8_t*> (blob.getData());

    if (readU32 (bytes) != baselineMagic || readU16 (bytes + 4) != baselineVersion)
    {
        if (const auto xml = SafeStateInput::xmlFromBinary (bytes, size))
            extractParamValuesFromApvtsXml (*xml, values);

        return values;
    }

    auto count = readU16 (bytes + 6);
    size_t pos = baselineHeaderBytes;

    while (count-- > 0)
    {
        if (size - pos < 2)
            break;

        const size_t length = readU16 (bytes + pos);
        pos += 2;

        if (length == 0 || size - pos < length + 4)
            break;

        const auto* idBytes = reinterpret_cast<const char*> (bytes + pos);
        const auto id = idBytes[0] == 0 ? juce::String() : juce::String::fromUTF8 (idBytes, (int) length);
        pos += length;

        values[id] = readFloat (bytes + pos);
        pos += 4;
    }

    return values;
}

SlotParamValues extractSlotParamValues (BrashivoreAudioProcessor& processor, int slot)
{
    const int s = slot <= 0 ? 0 : 1;

    // Held across the check and the commit so the active slot cannot change between them.
    const juce::ScopedLock sl (processor.stateLock);

    auto blob = processor.getSlotBaselineBlob (s);

    if (blob.isEmpty())
    {
        const bool active = (s == 0) == processor.isStateA.load();

        if (! active)
        {
            juce::MemoryBlock snapshot;
            processor.getSlotStateBlob (s, snapshot);
            return valuesFromSnapshot (processor, snapshot);
        }

        processor.commitSlotBaseline (s);
        blob = processor.getSlotBaselineBlob (s);
    }

    return decodeSlotBaselineForDisplay (blob);
}
