/*
 * Brings a preset folder on disk into line with the presets embedded in the plug-in, along two
 * paths. The quick path, guarded by one flag per process, rewrites the default preset and fills in
 * absent files without touching the manifest. The full path, install(), reads the old manifest,
 * writes and verifies each shipped file, deletes what only the old manifest names, and records the
 * new list last. That order matters: an incomplete run leaves the old manifest in place, so the
 * next run still knows which files it may delete.
 */
#include "state/FactoryPresetInstaller.h"
#include "state/AtomicFileWriter.h"
#include "state/EmbeddedResources.h"

#include <atomic>
#include <cstring>

namespace
{
// A manifest holds sixteen short lines; anything far larger is not ours.
constexpr juce::int64 maxManifestBytes = 64 * 1024;

bool fileHasContent (const juce::File& file, const char* data, int size)
{
    // Comparing sizes first spares reading a file that cannot match.
    if (! file.existsAsFile() || file.getSize() != (juce::int64) size)
        return false;

    juce::MemoryBlock content;
    return file.loadFileAsData (content) && content.getSize() == (size_t) size
           && std::memcmp (content.getData(), data, (size_t) size) == 0;
}

juce::StringArray readManifest (const juce::File& manifest)
{
    juce::StringArray lines;

    // A missing or oversized manifest reads as an empty list, so nothing is deleted on its word.
    if (manifest.existsAsFile() && manifest.getSize() <= maxManifestBytes)
        lines.addLines (manifest.loadFileAsString());

    return lines;
}

std::atomic<bool> firstPassDone { false };
} // namespace

juce::String FactoryPresetInstaller::normaliseShippedEntry (const juce::String& entry)
{
    auto e = entry.trim().replaceCharacter ('\\', '/');

    // Turns "\Factory\\Kick Clip.tob" into "Factory/Kick Clip.tob".
    while (e.startsWithChar ('/'))
        e = e.substring (1);

    // One replace pass only halves a run of slashes: "a////b" becomes "a//b", and the second round
    // gives "a/b".
    while (e.contains ("//"))
        e = e.replace ("//", "/");

    return e;
}

bool FactoryPresetInstaller::isShippedFactoryEntry (const juce::String& entry)
{
    const auto e = normaliseShippedEntry (entry);
    return e.containsChar ('/') && ! e.startsWithChar ('/') && ! e.contains ("..") && ! e.containsChar (':')
           && ! e.startsWith ("User/");
}

bool FactoryPresetInstaller::isDeletableFactoryEntry (const juce::String& entry)
{
    const auto e = normaliseShippedEntry (entry);

    if (! isShippedFactoryEntry (e))
        return false;

    // The slash belongs to the prefix, so a folder such as "Factory2" does not match.
    const auto prefix = juce::String (factoryFolderName) + "/";

    if (! e.startsWith (prefix))
        return false;

    const auto name = e.substring (prefix.length());

    // The name must be a plain file name: "Factory/Old/Kick.tob" fails on its second slash and
    // "Factory/.tob" on its leading dot.
    return name.isNotEmpty() && ! name.containsChar ('/') && ! name.startsWithChar ('.') && ! name.startsWithChar ('~')
           && name.endsWithIgnoreCase (".tob") && name.length() > 4;
}

juce::StringArray FactoryPresetInstaller::shippedFileNames()
{
    juce::StringArray names;

    for (int i = 0; i < EmbeddedResources::numPresetResources; ++i)
        names.add (EmbeddedResources::originalFileName (i));

    return names;
}

juce::String FactoryPresetInstaller::targetEntryFor (const juce::String& fileName)
{
    return juce::String (factoryFolderName) + "/" + fileName;
}

const juce::StringArray& FactoryPresetInstaller::firstPassFileNames()
{
    // The two "Clipping" names have no embedded data and are never written.
    static const juce::StringArray names {
        "808 & Bass Smasher.tob",  "808 Juice.tob",
        "A Taste Of Diode.tob",    "A Taste Of Hard Clipping.tob",
        "A Taste Of Soft Clipping.tob", "A Taste Of Tube.tob",
        "Dirty Sides.tob",         "Get That Loop Singing.tob",
        "Kick Clip.tob",           "Master Push.tob",
        "Mix Bus Centre Focus.tob", "Sample Revitalised.tob",
        "Smashed Rooms.tob",       "Snare Crack.tob",
        "Subtle Tube Colour.tob",  "Tracking Drums.tob",
        "Very Excited Bass.tob"
    };
    return names;
}

void FactoryPresetInstaller::writeEmbeddedPresetFile (const juce::String& fileName, const juce::File& target, bool overwrite)
{
    if (! overwrite && target.existsAsFile())
        return;

    int size = 0;
    const auto* data = EmbeddedResources::findByOriginalFileName (fileName, size);

    if (data == nullptr || size <= 0)
        return;

    writeFileAtomically (target, data, (size_t) size);
}

void FactoryPresetInstaller::writeFirstPassFiles (const juce::File& factoryDir)
{
    writeEmbeddedPresetFile ("Default.tob", factoryDir.getChildFile ("Default.tob"), true);

    // Fifteen of the seventeen names have data, which with Default.tob makes sixteen files.
    // Existing ones may hold user edits and are kept.
    for (const auto& name : firstPassFileNames())
        writeEmbeddedPresetFile (name, factoryDir.getChildFile (name), false);
}

void FactoryPresetInstaller::writeFirstPassFilesOnce (const juce::File& factoryDir)
{
    // The exchange hands the old false to exactly one caller, so two instances starting together
    // cannot both write.
    if (! firstPassDone.exchange (true))
        writeFirstPassFiles (factoryDir);
}

FactoryPresetInstaller::Result FactoryPresetInstaller::install (const juce::File& presetsRoot)
{
    Result result;

    if (presetsRoot == juce::File())
        return result;

    if (! presetsRoot.isDirectory() && ! presetsRoot.createDirectory().wasOk())
        return result;

    if (! presetsRoot.isDirectory() || ! presetsRoot.hasWriteAccess())
        return result;

    result.rootUsable = true;

    const auto manifest = presetsRoot.getChildFile (manifestFileName);
    // Read before anything is written, because the last step replaces this file.
    const auto previous = readManifest (manifest);

    juce::StringArray shipped;

    for (const auto& fileName : shippedFileNames())
    {
        const auto entry = normaliseShippedEntry (targetEntryFor (fileName));

        if (! isShippedFactoryEntry (entry))
        {
            ++result.failures;
            continue;
        }

        shipped.addIfNotAlreadyThere (entry);

        int size = 0;
        const auto* data = EmbeddedResources::findByOriginalFileName (fileName, size);

        if (data == nullptr || size <= 0)
        {
            ++result.missing;
            continue;
        }

        const auto target = presetsRoot.getChildFile (entry);

        if (! target.isAChildOf (presetsRoot))
        {
            ++result.failures;
            continue;
        }

        // An identical file is not rewritten and keeps its modification time.
        if (fileHasContent (target, data, size))
            continue;

        // The file is read back, so a write that reports success but left other bytes still counts
        // as a failure.
        if (! writeFileAtomically (target, data, (size_t) size) || ! fileHasContent (target, data, size))
            ++result.failures;
    }

    // Deleting and recording only make sense after a complete installation;
    // otherwise the earlier manifest stays as it was.
    if (result.missing != 0 || result.failures != 0)
        return result;

    for (const auto& line : previous)
    {
        const auto entry = normaliseShippedEntry (line);

        if (! isDeletableFactoryEntry (entry) || shipped.contains (entry))
            continue;

        const auto stale = presetsRoot.getChildFile (entry);

        // A stale file that is already gone is no failure; only a refused deletion counts.
        if (stale.isAChildOf (presetsRoot) && stale.existsAsFile() && ! stale.deleteFile())
            ++result.deleteFailures;
    }

    // Keeping the old manifest leaves the stale name on record, so the next run tries the deletion
    // again.
    if (result.deleteFailures != 0)
        return result;

    // Sorting makes the manifest text independent of installation order.
    shipped.sortNatural();
    auto text = shipped.joinIntoString ("\n");

    if (text.isNotEmpty())
        text << "\n";

    const auto utf8 = text.toStdString();
    result.manifestWritten = writeFileAtomically (manifest, utf8.data(), utf8.size());
    return result;
}
