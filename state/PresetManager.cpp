#include "state/PresetManager.h"
#include "state/UserConfigFolder.h"
#include "state/FactoryPresetInstaller.h"
#include "state/ParamTreeChecks.h"
#include "state/SafeStateInput.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
#endif

std::atomic<bool> PresetManager::factoryInstallFailed { false };

namespace
{
// Deep enough for any sensible folder tree, shallow enough that a strange one
// (or a link loop the identity check somehow misses) ends quickly.
constexpr int maxFolderDepth = 24;
constexpr size_t maxFoldersWalked = 10000;

// The folder's identity with every link resolved, so a folder reached twice
// through links is walked once.
std::string canonicalPathOf (const juce::File& folder)
{
#if JUCE_WINDOWS
    return folder.getFullPathName().toLowerCase().toStdString();
#else
    char buffer[PATH_MAX + 1] = {};

    if (::realpath (folder.getFullPathName().toRawUTF8(), buffer) != nullptr)
        return buffer;

    return folder.getFullPathName().toStdString();
#endif
}

bool isHiddenName (const juce::String& name)
{
    return name.startsWithChar ('.');
}

bool hasPresetExtension (const juce::String& name)
{
    return name.length() > 4 && name.endsWithIgnoreCase (PresetManager::presetExtension);
}

void collectPresetFiles (const juce::File& folder, int depth, std::set<std::string>& visited, juce::Array<juce::File>& out)
{
    if (depth > maxFolderDepth || visited.size() >= maxFoldersWalked || ! visited.insert (canonicalPathOf (folder)).second)
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        const auto name = file.getFileName();

        // Hidden entries include the manifest and temporary files of an interrupted save.
        if (isHiddenName (name) || entry.isHidden())
            continue;

        if (entry.isDirectory())
            collectPresetFiles (file, depth + 1, visited, out);
        else if (depth > 0 && hasPresetExtension (name))
            out.add (file);
    }
}

// The child of folder named name; on a case-sensitive file system, when no
// child has exactly that name, the child whose name differs only in case.
juce::File childFollowingExistingCase (const juce::File& folder, const juce::String& name)
{
    const auto exact = folder.getChildFile (name);

    if (! juce::File::areFileNamesCaseSensitive() || exact.exists() || ! folder.isDirectory())
        return exact;

    juce::File match;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto candidate = entry.getFile();
        const auto candidateName = candidate.getFileName();

        // Among several spellings the first in plain code-point order wins, the
        // same one listPresetKeys keeps.
        if (candidateName.equalsIgnoreCase (name) && (match == juce::File() || candidateName < match.getFileName()))
            match = candidate;
    }

    return match != juce::File() ? match : exact;
}

juce::File presetsRootFromEnvironment (const juce::String& productName)
{
    return tobrekUserConfigFolder().getChildFile (productName).getChildFile ("Presets");
}
} // namespace

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& product)
    : PresetManager (parameterTree, product, defaultPresetsRoot (product))
{
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& product,
                              const juce::File& presetsRootFolder)
    : productName (product),
      presetsRoot (presetsRootFolder),
      factoryDir (presetsRootFolder.getChildFile (FactoryPresetInstaller::factoryFolderName)),
      userDir (presetsRootFolder.getChildFile ("User")),
      apvts (parameterTree)
{
    createFoldersAndInstall();
}

juce::File PresetManager::defaultPresetsRoot (const juce::String& product)
{
    return presetsRootFromEnvironment (product);
}

void PresetManager::createFoldersAndInstall()
{
    // Results are not checked here: the installation checks the root itself.
    factoryDir.createDirectory();
    userDir.createDirectory();

    FactoryPresetInstaller::writeFirstPassFilesOnce (factoryDir);
    factoryInstallFailed.store (! FactoryPresetInstaller::install (presetsRoot).succeeded());
}

//==============================================================================
juce::String PresetManager::normalisePresetKey (const juce::String& key)
{
    auto k = key.trim().replaceCharacter ('\\', '/');

    if (k.endsWithIgnoreCase (presetExtension))
        k = k.dropLastCharacters (4).trim();

    while (k.startsWithChar ('/'))
        k = k.substring (1);

    while (k.contains ("//"))
        k = k.replace ("//", "/");

    return k;
}

bool PresetManager::isUsableKey (const juce::String& k)
{
    if (k.isEmpty() || k.startsWithChar ('/') || k.contains ("..") || k.containsChar (':'))
        return false;

    for (auto p = k.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() < 0x20)
            return false;

    // "~" would make JUCE read the path as a home folder, "." as the folder
    // itself or a hidden file that the list never shows.
    for (const auto& segment : juce::StringArray::fromTokens (k, "/", {}))
        if (segment.isEmpty() || segment.startsWithChar ('.') || segment.startsWithChar ('~'))
            return false;

    return true;
}

juce::File PresetManager::resolvePresetFile (const juce::String& key) const
{
    const auto k = normalisePresetKey (key);

    if (! isUsableKey (k) || presetsRoot == juce::File())
        return {};

    const bool hasFolder = k.containsChar ('/');
    const auto base = hasFolder ? presetsRoot : userDir;
    auto segments = juce::StringArray::fromTokens (k, "/", {});
    segments.getReference (segments.size() - 1) += presetExtension;

    auto file = base;

    for (const auto& segment : segments)
        file = childFollowingExistingCase (file, segment);

    if (! file.isAChildOf (base))
        return {};

    if (! hasFolder && ! file.existsAsFile())
        return {};

    return file;
}

juce::StringArray PresetManager::listPresetKeys() const
{
    juce::StringArray keys;

    if (! presetsRoot.isDirectory())
        return keys;

    juce::Array<juce::File> files;
    std::set<std::string> visited;
    collectPresetFiles (presetsRoot, 0, visited, files);

    for (const auto& file : files)
    {
        const auto relative = file.getRelativePathFrom (presetsRoot).replaceCharacter ('\\', '/');
        const auto key = relative.upToLastOccurrenceOf (presetExtension, false, true);

        // Only keys that lead back to their file are offered.
        if (key.containsChar ('/') && isUsableKey (key) && normalisePresetKey (key) == key)
            keys.add (key);
    }

    // Sorted without case; among spellings that differ only in case the first
    // in plain code-point order is kept, as only one of them could exist on a
    // case-insensitive file system and resolving picks that one too.
    std::sort (keys.begin(), keys.end(), [] (const juce::String& a, const juce::String& b) {
        const auto c = a.compareIgnoreCase (b);
        return c != 0 ? c < 0 : a < b;
    });

    juce::StringArray unique;

    for (const auto& key : keys)
        if (unique.isEmpty() || ! unique[unique.size() - 1].equalsIgnoreCase (key))
            unique.add (key);

    return unique;
}

//==============================================================================
bool PresetManager::loadPreset (const juce::File& file)
{
    const auto tree = readPresetTree (file);

    if (! tree.isValid())
        return false;

    apvts.replaceState (tree);
    return true;
}

juce::ValueTree PresetManager::readPresetTree (const juce::File& file) const
{
    if (file == juce::File() || ! file.existsAsFile())
        return {};

    const auto xml = parseBoundedXmlFile (file);

    if (xml == nullptr || ! checkParamXml (*xml, apvts, legacyParamIds()))
        return {};

    // The legacy "Clipper" switch maps onto the safe limiter (on at 0.5 and above).
    bool clipperSeen = false, clipperOn = false;

    for (auto* child : xml->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("PARAM") && child->getStringAttribute ("id") == "Clipper")
        {
            double v = 0.0;
            clipperSeen = true;
            clipperOn = parseParamValueText (child->getStringAttribute ("value").trim(), v) && std::isfinite (v) && v >= 0.5;
        }
    }

    auto tree = SafeStateInput::treeFromXml (*xml);

    if (! tree.isValid())
        return {};

    tree.removeProperty ("isStateA", nullptr);

    if (clipperSeen)
        setParamInTree (tree, "SafeLimiterMode", clipperOn ? 1.0 : 0.0);

    if (! validateParamTree (tree, apvts, {}))
        return {};

    // Loading a preset never changes "Bypass".
    if (auto* bypass = apvts.getParameter ("Bypass"))
        setParamInTree (tree, "Bypass", (double) bypass->convertFrom0to1 (bypass->getValue()));

    return tree;
}
