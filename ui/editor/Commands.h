#pragma once

// The editor's command numbers. Only the keyboard shortcuts produce them: the
// key listener calls the editor's handleCommandMessage with one directly, so a
// shortcut does exactly what the matching click does. Numbers in the block
// that no command uses (0xA7C5 to 0xA7C9) and any other number are ignored.
namespace Commands
{
constexpr int toggleAdvancedPanel = 0xA7C1; // I: as a click on "+"
constexpr int switchSlot = 0xA7C2;          // A: make the other slot active
constexpr int toggleBypass = 0xA7C3;        // B
constexpr int copySlot = 0xA7C4;            // C: the active slot into the other
constexpr int openPresetBrowser = 0xA7CA;   // P
constexpr int nextPreset = 0xA7CB;          // Shift + Right: as a click on ">"
constexpr int previousPreset = 0xA7CC;      // Shift + Left: as a click on "<"
constexpr int toggleDelta = 0xA7CD;         // D: as a click on "DELTA"

constexpr int first = toggleAdvancedPanel;
constexpr int last = toggleDelta;

constexpr bool isCommand (int command) noexcept
{
    return command == toggleAdvancedPanel || command == switchSlot || command == toggleBypass || command == copySlot
        || command == openPresetBrowser || command == nextPreset || command == previousPreset
        || command == toggleDelta;
}

// Commands that change parameters, slots, presets or what is heard. While a
// dialog is open they must not run: an open confirmation (overwrite, delete)
// would otherwise act on values the user never saw. Opening or closing the
// advanced panel changes nothing of the sound and stays available.
constexpr bool isBlockedWhileDialogOpen (int command) noexcept
{
    return isCommand (command) && command != toggleAdvancedPanel;
}
} // namespace Commands
