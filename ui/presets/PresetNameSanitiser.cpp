/*
 * Cleans a typed name in steps that each work on the last one's result. The order matters, since
 * replacing characters or cutting can leave new blanks and dots at the ends. Names that end up
 * empty, reserved or too long in bytes are refused.
 */
#include "ui/presets/PresetNameSanitiser.h"

#include "ui/presets/PresetUiMetrics.h"

namespace
{
bool isRefusedCharacter (juce::juce_wchar c) noexcept
{
    return c < 32 || juce::String ("\"*/:<>?\\|").containsChar (c);
}

juce::String withoutTrailingBlanksAndDots (juce::String s)
{
    while (s.endsWithChar (' ') || s.endsWithChar ('.'))
        s = s.dropLastCharacters (1);
    return s.trim();
}

bool isUnusable (const juce::String& s)
{
    return s.isEmpty() || s == "." || s == "..";
}

bool isReservedDeviceName (const juce::String& s)
{
    const auto base = s.toUpperCase().upToFirstOccurrenceOf (".", false, false);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    // Exactly four characters ending in a digit 1 to 9: "com1.x" is refused through its base
    // "COM1", while "COM10" passes.
    return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT")) && base[3] >= '1' && base[3] <= '9';
}
} // namespace

juce::String sanitisePresetName (const juce::String& text, juce::String& error)
{
    error.clear();
    const auto refuse = [&error] {
        error = "Preset name is invalid.";
        return juce::String();
    };

    auto s = text.trim();
    if (s.endsWithIgnoreCase (".tob"))
        s = s.dropLastCharacters (4).trim();

    juce::String replaced;
    for (auto p = s.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        replaced += isRefusedCharacter (c) ? juce::juce_wchar (' ') : c;
    }

    s = replaced.trim();
    while (s.contains ("  "))
        s = s.replace ("  ", " ");
    s = withoutTrailingBlanksAndDots (s.trim());
    if (isUnusable (s))
        return refuse();

    if (s.length() > PresetUiMetrics::maxPresetNameLength)
    {
        // Cutting can leave a blank or dot at the end, or nothing usable: 64 dots and a letter
        // shrink to an empty name.
        s = withoutTrailingBlanksAndDots (s.substring (0, PresetUiMetrics::maxPresetNameLength));
        if (isUnusable (s))
            return refuse();
    }

    // The character limit does not bound the bytes: 64 characters of four bytes each make 256,
    // above 229.
    if (isReservedDeviceName (s) || (int) s.getNumBytesAsUTF8() > PresetUiMetrics::maxPresetNameBytes)
        return refuse();

    return s;
}
