/*
 * Loads and stores one interface-size percentage in a per-user settings file. The constructor
 * works out the file path once, and reads and writes then open that file afresh with the same
 * options. Whatever is read goes through parsePercent, so callers get a listed size or the
 * default.
 */
#include "ui/rescale/SizeSettings.h"

#include "state/UserConfigFolder.h"
#include "ui/rescale/RescaleLayout.h"
#include "ui/rescale/SizeProtocol.h"

namespace tobRescale
{
SizeSettings::SizeSettings (juce::String name, juce::File folder) : settingsName (std::move (name))
{
    const auto options = makeSettingsOptions (settingsName);
    const auto dir = folder == juce::File() ? defaultFolder (settingsName) : folder;
    // Built from the same options that open the file: name "Rescale-X" gives "Rescale-X.settings".
    file = dir.getChildFile (options.applicationName + "." + options.filenameSuffix);
}

juce::PropertiesFile::Options SizeSettings::makeSettingsOptions (const juce::String& name)
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = "settings";
    options.folderName = "Tobrek";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File SizeSettings::defaultFolder (const juce::String& name)
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE would put the file in ~/Tobrek here; keep it beside the presets.
    juce::ignoreUnused (name);
    return tobrekUserConfigFolder();
#else
    return makeSettingsOptions (name).getDefaultFile().getParentDirectory();
#endif
}

int SizeSettings::parsePercent (const juce::String& stored)
{
    const auto text = stored.trim();
    // Three digits at most, so getIntValue cannot overflow: " 100 " is trimmed and read, while
    // "100%" and "-50" give the default.
    if (text.isEmpty() || text.length() > 3 || ! text.containsOnly ("0123456789"))
        return layout::defaultPercent;
    const int value = text.getIntValue();
    return SizeProtocol::isListed (value) ? value : layout::defaultPercent;
}

int SizeSettings::readPercent() const
{
    if (! file.existsAsFile())
        return layout::defaultPercent;
    const juce::PropertiesFile props (file, makeSettingsOptions (settingsName));
    // A missing key reads as an empty string, which parsePercent turns into the default.
    return parsePercent (props.getValue (key));
}

bool SizeSettings::writePercent (int percent) const
{
    juce::PropertiesFile props (file, makeSettingsOptions (settingsName));
    props.setValue (key, percent);
    return props.save();
}
} // namespace tobRescale
