/*
 * Saves the live parameters as a user preset file and reports the outcome as a code, without
 * showing anything. A save cleans the name, builds a key under the user folder, resolves it to a
 * file, writes that file and reads the final key back from its path. The name and path checks come
 * before the write, so a refused name replaces no preset. The remaining functions supply what the
 * dialogs around a save need.
 */
#include "ui/presets/PresetSaveFlow.h"

#include "state/AtomicFileWriter.h"
#include "state/PresetManager.h"
#include "ui/presets/PresetKeys.h"
#include "ui/presets/PresetNameSanitiser.h"
#include "ui/presets/PresetUiTexts.h"

namespace PresetSaveFlow
{
namespace
{
Result fail (int code, const juce::String& message) { return { code, message }; }

juce::String userPrefix() { return juce::String (PresetUiTexts::userFolder) + "/"; }

juce::String keyOfFile (const PresetManager& manager, const juce::File& file)
{
    // The cut is at the last dot, so dots in the name survive: "User/Kick 1.2.tob" gives
    // "User/Kick 1.2".
    return file.getRelativePathFrom (manager.presetsRoot)
        .replaceCharacter ('\\', '/')
        .upToLastOccurrenceOf (".", false, false);
}
} // namespace

FailureText failureTextFor (int code)
{
    if (code == 1)
        return { PresetUiTexts::invalidNameTitle, PresetUiTexts::invalidNameMessage };
    if (code == 7)
        return { PresetUiTexts::saveFailedTitle, PresetUiTexts::saveFailedMessage };
    return { PresetUiTexts::notSavedTitle, PresetUiTexts::saveFailedMessage };
}

juce::String initialNameFor (const juce::String& activeKey)
{
    const auto k = activeKey.trim();
    if (k.isEmpty() || k.equalsIgnoreCase (PresetUiTexts::defaultKey))
        return PresetUiTexts::initialSaveName;
    return presetNameOfKey (k);
}

juce::File existingPresetFor (const PresetManager& manager, const juce::String& cleanName)
{
    // Expects a name already cleaned: nothing is checked here before it joins the key.
    const auto file = manager.resolvePresetFile (userPrefix() + cleanName);
    return file.existsAsFile() ? file : juce::File();
}

Result writePresetFileAtomically (juce::AudioProcessorValueTreeState& parameters, const juce::File& target)
{
    const auto parent = target.getParentDirectory();
    if (! parent.isDirectory() && ! parent.createDirectory().wasOk())
        return fail (2, "Failed to create preset parent directory.");

    // Renaming over a folder is refused anyway; not trying keeps the folder as it is.
    if (target.isDirectory())
        return fail (6, "Failed to replace preset target with temporary file.");

    // An existing file is tested itself, because on POSIX systems a rename can replace a read-only
    // file when its folder is writable.
    if (! (target.existsAsFile() ? target : parent).hasWriteAccess())
        return fail (3, "Write access denied for preset target.");

    auto state = parameters.copyState();
    // copyState returns a separate tree, so removing the property leaves the live state alone.
    state.removeProperty ("isStateA", nullptr);
    const auto xml = state.createXml();
    if (xml == nullptr)
        return fail (7, "Could not serialise preset state.");

    // The flags tell three failures apart: opened still false means the writer never called back
    // (4), written false means the stream failed (5), and after that what remains is the move over
    // the target (6).
    bool opened = false, written = false;
    const bool replaced = AtomicFileWriter::write (target, [&] (juce::OutputStream& out) {
        opened = true;
        xml->writeTo (out, juce::XmlElement::TextFormat());
        // File streams buffer, so a full disk may show in the status only after the flush.
        out.flush();
        const auto* file = dynamic_cast<juce::FileOutputStream*> (&out);
        written = file == nullptr || file->getStatus().wasOk();
        return written;
    });

    if (! opened)
        return fail (4, "Failed to open temporary preset file.");
    if (! written)
        return fail (5, "Failed while writing temporary preset file.");
    if (! replaced || ! target.existsAsFile() || target.getSize() <= 0)
        return fail (6, "Failed to replace preset target with temporary file.");
    return {};
}

Outcome saveUserPreset (juce::AudioProcessorValueTreeState& parameters, const PresetManager& manager,
                        const juce::String& name)
{
    juce::String error;
    const auto clean = sanitisePresetName (name, error);
    if (clean.isEmpty())
        return { fail (1, error.isNotEmpty() ? error : "Preset name is invalid."), {} };

    auto key = PresetManager::normalisePresetKey (userPrefix() + clean);
    if (! key.containsChar ('/'))
        key = userPrefix() + key;

    if (! key.startsWithIgnoreCase (userPrefix()))
        return { fail (1, "Preset must live under User/."), {} };
    if (key.startsWithChar ('/') || key.contains ("..") || key.containsChar (':'))
        return { fail (1, "Preset path contains invalid characters."), {} };

    // The file the key stands for: an existing preset whose name differs only
    // in case is the one replaced, so the folder never holds two spellings.
    const auto file = manager.resolvePresetFile (key);
    // Last guard before writing: whatever the key looks like, the resolved file must lie below the
    // user folder.
    if (file == juce::File() || ! file.isAChildOf (manager.userDir))
        return { fail (1, "Resolved user preset path is invalid."), {} };

    auto result = writePresetFileAtomically (parameters, file);
    if (result.ok() && ! file.existsAsFile())
        result = fail (6, PresetUiTexts::saveFailedMessage);

    // The key is taken from the file, so saving "kick" over an existing "Kick.tob" returns
    // "User/Kick".
    return { result, result.ok() ? keyOfFile (manager, file) : juce::String() };
}
} // namespace PresetSaveFlow
