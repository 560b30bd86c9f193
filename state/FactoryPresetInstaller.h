#pragma once

#include <juce_core/juce_core.h>

// Brings the "Factory" folder of a preset root up to date with the presets
// carried inside the plug-in: writes missing or changed files and verifies
// them, deletes files that an earlier installation shipped and this one no
// longer does, and records what it installed in a hidden manifest.
class FactoryPresetInstaller
{
public:
    static constexpr const char* manifestFileName = ".Tobrek-shipped-presets-v1.txt";
    static constexpr const char* factoryFolderName = "Factory";

    struct Result
    {
        int missing = 0;        // shipped presets without embedded data
        int failures = 0;       // entries not usable, not written or not verified
        int deleteFailures = 0; // stale files that could not be deleted
        bool rootUsable = false;
        bool manifestWritten = false;

        bool succeeded() const noexcept
        {
            return rootUsable && missing == 0 && failures == 0 && deleteFailures == 0 && manifestWritten;
        }
    };

    // The full installation into presetsRoot (created when missing).
    static Result install (const juce::File& presetsRoot);

    // Once per process: the default preset (overwritten) and any other factory
    // file that is missing, into factoryDir. Later calls do nothing.
    static void writeFirstPassFilesOnce (const juce::File& factoryDir);
    static void writeFirstPassFiles (const juce::File& factoryDir);

    // Trimmed, backslashes as "/", no leading "/", no "//"; the extension stays.
    static juce::String normaliseShippedEntry (const juce::String& entry);

    // A normalised entry with a folder, without "..", colons or a leading "/",
    // and not under "User/".
    static bool isShippedFactoryEntry (const juce::String& entry);

    // Stale manifest entries may only ever remove a ".tob" file lying directly
    // in the "Factory" folder; anything else a manifest names is left alone.
    static bool isDeletableFactoryEntry (const juce::String& entry);

    // Writes the embedded preset with that file name (compared without case) to
    // target; without overwrite an existing file is left alone.
    static void writeEmbeddedPresetFile (const juce::String& fileName, const juce::File& target, bool overwrite);

    // (file name, target entry) pairs in installation order.
    static juce::StringArray shippedFileNames();
    static juce::String targetEntryFor (const juce::String& fileName);

    static const juce::StringArray& firstPassFileNames();
};
