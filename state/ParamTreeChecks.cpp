/*
 * Screens a parameter tree in two stages, first as raw XML and then as the ValueTree built from
 * it. checkParamXml runs visitParamXml on each child, with one shared list of seen ids, and has to
 * pass before conversion because conversion acts on attribute names. validateParamTree then
 * rebuilds the entries in a copy and hands it over only on success. Both stages read numbers
 * through parseParamValueText, so they accept the same spellings.
 */
#include "state/ParamTreeChecks.h"

#include <cmath>

namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// The digit bound counts leading zeros and decimals as well: 320 digits pass, 321 fail.
constexpr int maxMantissaDigits = 320;
constexpr int maxExponentDigits = 4;

bool isAsciiDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// "base64:" attributes are decoded by ValueTree::fromXml with an unchecked
// size; a repeated attribute reads as its first copy but is written back as
// its last.
bool hasUnsafeAttribute (const juce::XmlElement& element)
{
    // Each name is compared with the ones before it, so a repeat is found at its second copy.
    for (int i = 0, n = element.getNumAttributes(); i < n; ++i)
    {
        const auto name = element.getAttributeName (i);
        if (name.startsWith ("base64:"))
            return true;
        for (int k = 0; k < i; ++k)
            if (element.getAttributeName (k) == name)
                return true;
    }
    return false;
}
} // namespace

const juce::StringArray& legacyParamIds()
{
    // "Clipper" was the clip-mode switch of older presets; the preset loader maps it.
    static const juce::StringArray ids { "Clipper" };
    // A function-local static is built once, on first use, so the returned reference stays valid
    // for callers that keep it in a context.
    return ids;
}

bool checkParamXml (const juce::XmlElement& element, juce::AudioProcessorValueTreeState& tree, const juce::StringArray& legacyIds)
{
    if (! element.getTagName().equalsIgnoreCase (tree.state.getType().toString()))
        return false;
    if (hasUnsafeAttribute (element))
        return false;

    // The seen list starts empty for each run, so repeats are judged within one root only.
    ParamXmlCheckContext context { tree, legacyIds, {} };
    for (auto* child : element.getChildIterator())
        if (! visitParamXml (context, *child, 1))
            return false;
    return true;
}

bool visitParamXml (ParamXmlCheckContext& context, const juce::XmlElement& element, int depth)
{
    if (depth != 1 || element.isTextElement() || ! element.getTagName().equalsIgnoreCase ("PARAM"))
        return false;
    if (element.getNumChildElements() != 0)
        return false;
    if (! element.hasAttribute ("id") || ! element.hasAttribute ("value") || hasUnsafeAttribute (element))
        return false;

    const auto id = element.getStringAttribute ("id");
    // The id match is case-sensitive, unlike the tag match above.
    if (id.isEmpty() || (context.params.getParameter (id) == nullptr && ! context.legacyIds.contains (id)))
        return false;

    double value = 0.0;
    if (! parseParamValueText (element.getStringAttribute ("value"), value))
        return false;

    // Repeats are compared as parsed numbers: "1" and "1.0" for the same id agree, while "0.5" and
    // "0.6" reject the whole tree.
    for (const auto& entry : context.seen)
        if (entry.first == id)
            return entry.second == value;

    context.seen.add ({ id, value });
    return true;
}

bool parseParamValueText (const juce::String& text, double& out)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    // Digits are counted on both sides of at most one point, so ".5" and "5." pass. In "1.2.3" the
    // scan stops at the second point and the end-of-text test below rejects it.
    int digits = 0, points = 0;
    for (;; ++p)
    {
        const auto c = *p;
        if (isAsciiDigit (c))
            ++digits;
        else if (c == '.' && points == 0)
            ++points;
        else
            break;
    }
    // JUCE's reader mis-scales integer parts beyond about a thousand digits and
    // overflows an int on long exponents; no real value comes near either bound.
    if (digits == 0 || digits > maxMantissaDigits)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        // Leading zeros do not count towards the limit: "1e0005" has one significant digit and
        // passes, "1e10000" has five and fails. "1e9999" passes here and is left to the finite
        // check.
        int exponentDigits = 0, significantExponentDigits = 0;
        while (isAsciiDigit (*p))
        {
            if (*p != '0' || significantExponentDigits > 0)
                ++significantExponentDigits;
            ++p;
            ++exponentDigits;
        }
        if (exponentDigits == 0 || significantExponentDigits > maxExponentDigits)
            return false;
    }

    // Anything left over, such as the unit in "0.5dB", makes the text invalid.
    if (! p.isEmpty())
        return false;

    const double value = trimmed.getDoubleValue();
    if (! std::isfinite (value))
        return false;
    // Written only on success; after a false return the caller's variable still holds its old
    // value.
    out = value;
    return true;
}

void setParamInTree (juce::ValueTree& tree, const juce::String& id, double value)
{
    // Only "PARAM" children count: a child of another type with the same "id"
    // is not a parameter entry and must not absorb the value.
    for (auto child : tree)
    {
        if (child.hasType (paramType) && child[idProperty].toString() == id)
        {
            // No undo manager is passed, so the change is not undoable. The search ends at the
            // first match and later repeats keep their values.
            child.setProperty (valueProperty, value, nullptr);
            return;
        }
    }

    juce::ValueTree param (paramType);
    param.setProperty (idProperty, id, nullptr);
    param.setProperty (valueProperty, value, nullptr);
    tree.appendChild (param, nullptr);
}

bool validateParamTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& params, const juce::StringArray& exclusions)
{
    if (! tree.isValid() || tree.getType() != params.state.getType())
        return false;

    // A ValueTree is a handle to shared data, so edits made directly on it would show through the
    // caller's tree even when a later value fails.
    auto copy = tree.createCopy();
    juce::StringArray seen;

    // The loop header has no increment because removing a child moves the next one to the same
    // index.
    for (int index = 0; index < copy.getNumChildren();)
    {
        auto child = copy.getChild (index);
        if (! child.hasType (paramType))
        {
            ++index;
            continue;
        }

        const auto id = child[idProperty].toString();
        auto* parameter = params.getParameter (id);
        // The first entry of a repeated id wins and later ones are removed without their values
        // being parsed.
        if (parameter == nullptr || exclusions.contains (id) || seen.contains (id))
        {
            copy.removeChild (index, nullptr);
            continue;
        }

        double parsed = 0.0;
        if (! parseParamValueText (child[valueProperty].toString(), parsed))
            return false;

        // Clamp in double first: a float conversion of an out-of-range double is undefined.
        const auto& range = parameter->getNormalisableRange();
        // For a range of 0 to 1, a parsed 1e300 becomes 1.0 here, before the cast to float.
        const auto clamped = juce::jlimit ((double) range.start, (double) range.end, parsed);
        const float snapped = range.snapToLegalValue (juce::jlimit (range.start, range.end, (float) clamped));
        child.setProperty (valueProperty, (double) snapped, nullptr);

        seen.add (id);
        ++index;
    }

    for (auto* p : params.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || exclusions.contains (ranged->paramID) || seen.contains (ranged->paramID))
            continue;
        // The tree holds real units while getDefaultValue is normalised, hence the conversion.
        // Excluded ids were skipped above, so they end up absent from the tree.
        setParamInTree (copy, ranged->paramID, (double) ranged->convertFrom0to1 (ranged->getDefaultValue()));
    }

    tree = copy;
    return true;
}
