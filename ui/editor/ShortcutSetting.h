#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <optional>

namespace tobUiShortcuts
{
// The per-user keyboard-shortcut switch that every instance shares: a file
// named "Rescale-" + product name + "-Shortcuts.pref" in the maker folder,
// holding exactly two bytes, "1" or "0" and a line feed. Any other content
// is ignored. Each call opens the file, reads or writes it, and closes it.
class ShortcutSetting
{
public:
    // `folder` empty: the maker folder (tobrekUserConfigFolder).
    explicit ShortcutSetting (const juce::String& productName, juce::File folder = {});

    // The properties-file options whose default file names the setting.
    static juce::PropertiesFile::Options makeShortcutSettingsOptions (const juce::String& productName);
    // The file for these options in the maker folder: on macOS that is the
    // options' own default file; on Linux JUCE would pick ~/Tobrek, so the
    // file goes beside the presets instead.
    static juce::File defaultFile (const juce::String& productName);

    // The stored switch: only exactly "1\n" or "0\n" gives a value.
    static std::optional<bool> parse (const void* data, size_t size) noexcept;

    juce::File getFile() const { return file; }
    std::optional<bool> read() const;
    // Replaces the file through a temporary one; false when that failed (the
    // previous content then stays). A folder standing in the file's place is
    // left alone.
    bool write (bool enabled) const;

private:
    juce::File file;
};

// The value `flags` takes when the setting decides it: bit 0 the switch, bit 1
// set, so a host state restored later does not override it.
int decidedFlags (bool enabled) noexcept;

// Editor construction: the stored switch, when the file holds one, becomes
// `flags` (with the decided bit); otherwise `flags` keeps its value.
void readShortcutSettingInto (std::atomic<int>& flags, const ShortcutSetting& setting);
} // namespace tobUiShortcuts
