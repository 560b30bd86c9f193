#include "ui/editor/ShortcutSetting.h"

#include "state/AtomicFileWriter.h"
#include "state/InterfaceFlags.h"
#include "state/UserConfigFolder.h"

namespace tobUiShortcuts
{
ShortcutSetting::ShortcutSetting (const juce::String& productName, juce::File folder)
{
    if (folder == juce::File())
    {
        file = defaultFile (productName);
    }
    else
    {
        const auto options = makeShortcutSettingsOptions (productName);
        file = folder.getChildFile (options.applicationName + "." + options.filenameSuffix);
    }
}

juce::PropertiesFile::Options ShortcutSetting::makeShortcutSettingsOptions (const juce::String& productName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Rescale-" + productName + "-Shortcuts";
    options.filenameSuffix = "pref";
    options.folderName = "Tobrek";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    // Never written as a properties file; kept so the options name the same file everywhere.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File ShortcutSetting::defaultFile (const juce::String& productName)
{
    const auto options = makeShortcutSettingsOptions (productName);
#if JUCE_MAC
    return options.getDefaultFile();
#else
    return tobrekUserConfigFolder().getChildFile (options.applicationName + "." + options.filenameSuffix);
#endif
}

std::optional<bool> ShortcutSetting::parse (const void* data, size_t size) noexcept
{
    if (data == nullptr || size != 2)
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (data);
    if (bytes[1] != '\n' || (bytes[0] != '0' && bytes[0] != '1'))
        return std::nullopt;

    return bytes[0] == '1';
}

std::optional<bool> ShortcutSetting::read() const
{
    if (! file.existsAsFile())
        return std::nullopt;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;

    // One byte more than the content may have, so a longer file is told apart.
    char bytes[3] {};
    const int got = in.read (bytes, (int) sizeof (bytes));
    if (got < 0 || in.getStatus().failed())
        return std::nullopt;

    return parse (bytes, (size_t) got);
}

bool ShortcutSetting::write (bool enabled) const
{
    // A folder in the file's place: renaming over it could only fail, after
    // JUCE's retries, and a setting is not worth removing a folder for.
    if (file.isDirectory())
        return false;

    const char bytes[2] { enabled ? '1' : '0', '\n' };
    return AtomicFileWriter::write (file, bytes, sizeof (bytes));
}

int decidedFlags (bool enabled) noexcept
{
    return (enabled ? InterfaceFlags::shortcutsEnabledBit : 0) | InterfaceFlags::shortcutsDecidedBit;
}

void readShortcutSettingInto (std::atomic<int>& flags, const ShortcutSetting& setting)
{
    if (const auto stored = setting.read())
        flags.store (decidedFlags (*stored));
}
} // namespace tobUiShortcuts
