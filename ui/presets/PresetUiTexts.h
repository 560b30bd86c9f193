/*
 * Compile-time strings, inline so that all including sources share one definition. Some are whole
 * texts, others are pieces that read right only next to a preset name, so their quotes and spaces
 * matter. The default key also takes part in logic: the slot actions fall back on it when a slot
 * or the clipboard carries no key, so changing it changes more than a label.
 */
#pragma once

// The texts the preset bar, the browser, the save and delete flows and the A/B
// slot menu show, in one place.
namespace PresetUiTexts
{
inline constexpr const char* defaultName = "Default";
// Spelled out in full as "Factory" + "/" + "Default", the values of factoryFolder and defaultName.
// These are separate literals: changing one leaves the others as they are.
inline constexpr const char* defaultKey = "Factory/Default";
inline constexpr const char* userFolder = "User";
inline constexpr const char* factoryFolder = "Factory";
// The leading space keeps the mark apart from the text it follows.
inline constexpr const char* modifiedMark = " *";

inline constexpr const char* loadFailedTitle = "Preset not loaded";
inline constexpr const char* loadFailedMessage = "We couldn't load this preset. Please try again.";
inline constexpr const char* ok = "OK";

inline constexpr const char* saveRow = "Save Preset";
inline constexpr const char* deleteRow = "Delete Current Preset";
inline constexpr const char* factoryNotice =
    "Some factory presets couldn't be updated. If this continues, contact support.";

inline constexpr const char* saveTitle = "Save Preset";
inline constexpr const char* saveMessage = "Enter a name for the new preset";
inline constexpr const char* initialSaveName = "My Preset";
inline constexpr const char* invalidNameTitle = "Invalid Name";
inline constexpr const char* invalidNameMessage = "This preset name can't be used. Please choose another name.";
inline constexpr const char* overwriteTitle = "Overwrite Preset";
// Starts with a closing quote, so the text before it has to supply the opening quote and the name,
// as in "My Preset" already exists. Overwrite it?
inline constexpr const char* overwriteQuestion = "\" already exists. Overwrite it?";
inline constexpr const char* overwriteButton = "OVERWRITE";
inline constexpr const char* cancelButton = "CANCEL";
inline constexpr const char* notSavedTitle = "Preset not saved";
inline constexpr const char* saveFailedTitle = "Save Failed";
inline constexpr const char* saveFailedMessage = "We couldn't save your preset. Please try again.";

inline constexpr const char* deleteTitle = "Delete Preset";
inline constexpr const char* noPresetSelected = "No preset selected. Select a preset to delete.";
inline constexpr const char* factoryCannotBeDeleted = "Factory presets cannot be deleted.";
inline constexpr const char* deleteQuestion = "Are you sure you want to permanently delete";
inline constexpr const char* deleteButton = "Delete";
inline constexpr const char* deleteCancelButton = "Cancel";
inline constexpr const char* deleteFailedMessage = "We couldn't delete this preset. Please try again.";

inline constexpr const char* copyAToB = "Copy A to B";
inline constexpr const char* copyBToA = "Copy B to A";
inline constexpr const char* copyState = "Copy state";
inline constexpr const char* pasteState = "Paste state";
inline constexpr const char* resetToDefault = "Reset to default";
} // namespace PresetUiTexts
