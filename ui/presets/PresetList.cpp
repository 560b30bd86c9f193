/*
 * Turns raw keys into the sorted list and picks the neighbour that stepping leads to, keeping
 * nothing between calls.
 */
#include "ui/presets/PresetList.h"

#include "ui/presets/PresetKeys.h"

PresetList buildPresetList (const juce::StringArray& keys)
{
    // Duplicates go before sorting, while the caller's order still decides which spelling is met
    // first.
    juce::StringArray unique;
    for (const auto& key : keys)
        unique.addIfNotAlreadyThere (key, true);
    unique.sortNatural();

    PresetList list;
    list.reserve ((size_t) unique.size());
    for (const auto& key : unique)
        list.push_back ({ key, key, isNonUserPresetKey (key) });
    return list;
}

int presetStepIndex (const PresetList& list, const juce::String& currentKey, int direction)
{
    const int n = (int) list.size();
    if (n == 0)
        return -1;

    const auto key = currentKey.isNotEmpty() ? currentKey : list.front().key;
    int current = -1;
    for (int i = 0; i < n && current < 0; ++i)
        if (list[(size_t) i].key.equalsIgnoreCase (key))
            current = i;

    // An unknown key counts as index 0; adding n avoids a negative remainder: for n = 3, "<" gives
    // (0 - 1 + 3) % 3 = 2.
    const int from = juce::jmax (current, 0);
    return direction >= 0 ? (from + 1) % n : (from - 1 + n) % n;
}
