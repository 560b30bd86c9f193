/*
 * Decides whether a key may be offered for deletion, words the refusal or the question, and
 * removes the file. deleteUserPreset does not repeat the check of refusalFor; it relies on where
 * the resolved file lies.
 */
#include "ui/presets/PresetDeleteFlow.h"

#include "state/PresetManager.h"
#include "ui/presets/PresetKeys.h"
#include "ui/presets/PresetUiTexts.h"

namespace PresetDeleteFlow
{
Refusal refusalFor (const juce::String& activeKey)
{
    // A key of nothing but spaces counts as no preset.
    const auto k = activeKey.trim();
    if (k.isEmpty())
        return Refusal::noPreset;
    if (isNonUserPresetKey (k))
        return Refusal::factoryPreset;
    return Refusal::none;
}

juce::String refusalMessage (Refusal refusal)
{
    switch (refusal)
    {
        case Refusal::noPreset:
            return PresetUiTexts::noPresetSelected;
        case Refusal::factoryPreset:
            return PresetUiTexts::factoryCannotBeDeleted;
        case Refusal::none:
        default:
            return {};
    }
}

juce::String confirmationMessage (const juce::String& key)
{
    return juce::String (PresetUiTexts::deleteQuestion) + "\n\"" + presetNameOfKey (key.trim()) + "\"?";
}

Outcome deleteUserPreset (const PresetManager& manager, const juce::String& key)
{
    const auto k = key.trim();
    const auto file = manager.resolvePresetFile (k);

    // A dangling link is still something to remove.
    if (file == juce::File() || (! file.exists() && ! file.isSymbolicLink()) || file.isDirectory())
        return Outcome::nothingToDelete;

    // The location is tested first, so a file outside the user folder is never touched and the
    // outcome is failed, the same as when the deletion itself fails.
    if (file.isAChildOf (manager.userDir) && file.deleteFile())
        return Outcome::deleted;
    return Outcome::failed;
}
} // namespace PresetDeleteFlow
