/*
 * Paths for the shipped entries, the manifest and the user files all hang off one root, taken from
 * the environment on each call, so nothing is cached between calls. The checking side gathers
 * every deviation as a line of text instead of stopping at the first, and an empty list means the
 * tree matches. The damaging side writes a tree that the checking side must report, so an
 * installation run between the two has something to repair.
 */
#include "FactoryPresetFolder.h"

#include "state/FactoryPresets.h"

namespace
{
constexpr const char* manifestName = ".Tobrek-shipped-presets-v1.txt";
constexpr const char* staleEntry = "Factory/Retired Preset.tob";

// Relative to the presets root with a forward slash, the one spelling used for paths, manifest
// lines and the search for unexpected files.
juce::String shippedEntry (int index)
{
    return juce::String ("Factory/") + FactoryPresets::get (index).fileName;
}
} // namespace

juce::File FactoryPresetFolder::presetsRoot()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // juce::File needs an absolute path, and everything here, recursive deletion included, works
    // below this one.
    jassert (xdg.startsWithChar ('/'));
    return juce::File (xdg).getChildFile ("Tobrek").getChildFile ("BRASHIVORE").getChildFile ("Presets");
}

juce::File FactoryPresetFolder::factoryFolder()
{
    return presetsRoot().getChildFile ("Factory");
}

juce::File FactoryPresetFolder::manifestFile()
{
    return presetsRoot().getChildFile (manifestName);
}

juce::StringArray FactoryPresetFolder::problems (const juce::StringPairArray& userFiles)
{
    juce::StringArray found;
    const auto root = presetsRoot();

    juce::StringArray expectedFiles { manifestName };
    for (int i = 0; i < FactoryPresets::numPresets; ++i)
    {
        const auto& entry = FactoryPresets::get (i);
        const auto file = root.getChildFile (shippedEntry (i));
        expectedFiles.add (shippedEntry (i));

        // The size is compared first, so memcmp never reads past a file that is shorter than the
        // shipped data.
        juce::MemoryBlock content;
        if (! file.existsAsFile())
            found.add ("missing: " + shippedEntry (i));
        else if (! file.loadFileAsData (content) || content.getSize() != (size_t) entry.size
                 || std::memcmp (content.getData(), entry.data, (size_t) entry.size) != 0)
            found.add ("not the shipped content: " + shippedEntry (i) + " (" + juce::String ((int) content.getSize())
                       + " bytes, shipped " + juce::String (entry.size) + ")");
    }

    for (const auto& key : userFiles.getAllKeys())
    {
        expectedFiles.add (key);
        const auto file = root.getChildFile (key);
        if (! file.existsAsFile() || file.loadFileAsString() != userFiles[key])
            found.add ("user file lost or changed: " + key);
    }

    // A missing manifest reads as no lines and so shows up as a mismatch. Both lists are sorted,
    // so order does not matter, but a duplicated line still does.
    juce::StringArray manifestLines;
    manifestLines.addLines (manifestFile().loadFileAsString());
    manifestLines.removeEmptyStrings();
    juce::StringArray shipped;
    for (int i = 0; i < FactoryPresets::numPresets; ++i)
        shipped.add (shippedEntry (i));
    manifestLines.sort (false);
    shipped.sort (false);
    if (manifestLines != shipped)
        found.add ("manifest lists: " + manifestLines.joinIntoString (" | "));

    // Hidden files are found too, which is why the manifest's own name is among the expected
    // files.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
    {
        const auto relative = entry.getFile().getRelativePathFrom (root);
        if (! expectedFiles.contains (relative))
            found.add ("unexpected file: " + relative);
    }
    return found;
}

// User files go as well, since they live under the same root.
void FactoryPresetFolder::removeTree()
{
    presetsRoot().deleteRecursively();
}

void FactoryPresetFolder::damage (const juce::StringPairArray& userFiles)
{
    const auto root = presetsRoot();
    factoryFolder().createDirectory();

    for (int i = 0; i < FactoryPresets::numPresets; ++i)
    {
        const auto& entry = FactoryPresets::get (i);
        const auto file = root.getChildFile (shippedEntry (i));
        const juce::String text (entry.data, (size_t) entry.size);
        // Preset 0 is deleted, 1 cut to half, 2 edited, 3 emptied, then 4 is deleted again. The
        // edit keeps the length, so only the byte comparison can notice it.
        switch (i % 4)
        {
            case 0: file.deleteFile(); break;
            case 1: file.replaceWithText (text.substring (0, text.length() / 2), false, false, "\n"); break;
            case 2: file.replaceWithText (text.replace ("value=\"0.0\"", "value=\"1.0\""), false, false, "\n"); break;
            default: file.replaceWithText ({}, false, false, "\n"); break;
        }
    }

    // Left in place, this entry is reported twice: as an unexpected file and through the manifest.
    root.getChildFile (staleEntry).replaceWithText ("<BRASHIVOREParams/>\n", false, false, "\n");
    juce::StringArray manifest;
    for (int i = 0; i < FactoryPresets::numPresets; ++i)
        manifest.add (shippedEntry (i));
    manifest.add (staleEntry);
    manifestFile().replaceWithText (manifest.joinIntoString ("\n") + "\n", false, false, "\n");

    for (const auto& key : userFiles.getAllKeys())
    {
        root.getChildFile (key).getParentDirectory().createDirectory();
        // The explicit "\n" replaces JUCE's default "\r\n", so the text reads back as given.
        root.getChildFile (key).replaceWithText (userFiles[key], false, false, "\n");
    }
}
