/*
 * Runs the save and delete conversations for user presets: ask, check the answer, change the disk,
 * then update the preset bar. Both flows close other menus and make sure the bar has a valid list,
 * then post their first dialog to the message queue; the answers come back in later callbacks. No
 * flow state is kept in the object: the name or key travels in the lambda captures, and weak
 * references drop an answer that arrives after the object is gone. After a change on disk the list
 * is rebuilt before a preset is loaded.
 */
#include "ui/presets/PresetFileFlows.h"

#include "engine/BrashivoreAudioProcessor.h"
#include "state/PresetManager.h"
#include "ui/presets/PresetBarController.h"
#include "ui/presets/PresetDeleteFlow.h"
#include "ui/presets/PresetDialogs.h"
#include "ui/presets/PresetNameSanitiser.h"
#include "ui/presets/PresetSaveFlow.h"
#include "ui/presets/PresetUiTexts.h"

PresetFileFlows::PresetFileFlows (const PresetUiContext& context, PresetBarController& presetBar, PresetDialogs& d)
    : ctx (context), bar (presetBar), dialogs (d)
{
}

PresetFileFlows::~PresetFileFlows() = default;

// Runs a step from the message loop, after the current event has been handled, so a dialog does
// not open inside the click that asked for it. Whether the object still exists and the editor is
// staying is checked when the step runs, not when it is posted.
void PresetFileFlows::post (std::function<void (PresetFileFlows&)> step)
{
    const juce::WeakReference<PresetFileFlows> self (this);
    juce::MessageManager::callAsync ([self, step = std::move (step)] {
        if (auto* flows = self.get(); flows != nullptr && ! flows->ctx.destroying())
            step (*flows);
    });
}

void PresetFileFlows::repaintEditor() { ctx.editor->repaint(); }

//==============================================================================
void PresetFileFlows::doSavePreset()
{
    if (closeOtherMenus)
        closeOtherMenus();
    // Tested after the callback above and before the bar is used.
    if (ctx.destroying())
        return;
    if (! bar.isPresetListValid())
        bar.rebuildPresetList();

    post ([] (PresetFileFlows& flows) {
        // The check in post covers only the start of the step. The answer can come much later, so
        // the dialog's callback needs a weak reference of its own instead of the flows reference.
        const juce::WeakReference<PresetFileFlows> self (&flows);
        flows.dialogs.showPresetName (PresetUiTexts::saveTitle, PresetUiTexts::saveMessage,
                                      PresetSaveFlow::initialNameFor (flows.bar.getActiveKeyCopy()),
                                      [self] (int result, const juce::String& text) {
                                          if (auto* f = self.get())
                                              f->onPresetNameEntered (result, text);
                                      });
    });
}

void PresetFileFlows::onPresetNameEntered (int result, const juce::String& text)
{
    if (result != 1)
    {
        repaintEditor();
        return;
    }

    juce::String error;
    const auto name = sanitisePresetName (text, error);
    auto* manager = ctx.processor->getPresetManager();
    // Blank input is refused whatever the sanitiser makes of it. A missing manager ends in the
    // same message.
    if (text.trim().isEmpty() || name.isEmpty() || manager == nullptr)
    {
        dialogs.showConfirm (PresetUiTexts::invalidNameTitle, PresetUiTexts::invalidNameMessage, PresetUiTexts::ok, {},
                             nullptr);
        repaintEditor();
        return;
    }

    const auto existing = PresetSaveFlow::existingPresetFor (*manager, name);
    // An empty File means that no preset has this name, so it is saved without a question.
    if (existing == juce::File())
    {
        saveUserPreset (name);
        return;
    }

    // Name the preset that would be replaced as it is spelled on disk.
    const juce::WeakReference<PresetFileFlows> self (this);
    // The name is captured by value because this method returns before the answer comes. The
    // entered name goes on to the save, while the spelling on disk is used for the question alone.
    // An answer other than 1 changes nothing.
    dialogs.showConfirm (PresetUiTexts::overwriteTitle,
                         "\"" + existing.getFileNameWithoutExtension() + PresetUiTexts::overwriteQuestion,
                         PresetUiTexts::overwriteButton, PresetUiTexts::cancelButton, [self, name] (int r) {
                             if (auto* f = self.get(); f != nullptr && r == 1)
                                 f->saveUserPreset (name);
                         });
}

void PresetFileFlows::saveUserPreset (const juce::String& name)
{
    auto* manager = ctx.processor->getPresetManager();
    // A missing manager becomes an outcome with code 1 and an empty key, so one check below
    // handles both cases.
    const auto outcome = manager != nullptr
                             ? PresetSaveFlow::saveUserPreset (ctx.processor->getValueTreeState(), *manager, name)
                             : PresetSaveFlow::Outcome { { 1, "Preset name is invalid." }, {} };

    if (outcome.result.ok())
    {
        // Rebuilt before the load, so that the list is up to date when the new key becomes active.
        // The key comes from the save's outcome, not from the entered name.
        bar.rebuildPresetList();
        bar.loadPresetByName (outcome.key);
    }
    else
    {
        const auto text = PresetSaveFlow::failureTextFor (outcome.result.code);
        dialogs.showConfirm (text.title, text.message, PresetUiTexts::ok, {}, nullptr);
    }
    repaintEditor();
}

//==============================================================================
void PresetFileFlows::confirmAndDeleteCurrent()
{
    if (closeOtherMenus)
        closeOtherMenus();
    if (ctx.destroying())
        return;
    if (! bar.isPresetListValid())
        bar.rebuildPresetList();

    // The refusal, the question and the deletion all work with this one trimmed copy.
    const auto key = bar.getActiveKeyCopy().trim();
    const auto refusal = PresetDeleteFlow::refusalFor (key);

    if (refusal != PresetDeleteFlow::Refusal::none)
    {
        post ([message = PresetDeleteFlow::refusalMessage (refusal)] (PresetFileFlows& flows) {
            flows.dialogs.showConfirm (PresetUiTexts::deleteTitle, message, PresetUiTexts::ok, {}, nullptr);
        });
        return;
    }

    // The confirmation names this key, and this key is what gets deleted,
    // whatever the active slot holds by the time the answer comes.
    post ([key] (PresetFileFlows& flows) {
        const juce::WeakReference<PresetFileFlows> self (&flows);
        flows.dialogs.showConfirm (PresetUiTexts::deleteTitle, PresetDeleteFlow::confirmationMessage (key),
                                   PresetUiTexts::deleteButton, PresetUiTexts::deleteCancelButton, [self, key] (int r) {
                                       if (auto* f = self.get())
                                           f->onDeleteConfirmed (r, key);
                                   });
    });
}

void PresetFileFlows::onDeleteConfirmed (int result, const juce::String& key)
{
    if (result != 1)
    {
        repaintEditor();
        return;
    }

    auto* manager = ctx.processor->getPresetManager();
    // Without a manager nothing was removed, so this counts as failed and the user is told.
    const auto outcome = manager != nullptr ? PresetDeleteFlow::deleteUserPreset (*manager, key)
                                            : PresetDeleteFlow::Outcome::failed;

    // nothingToDelete goes on like a deletion: the file is already gone, and the list and the
    // active slot still have to be brought up to date.
    if (outcome == PresetDeleteFlow::Outcome::failed)
    {
        dialogs.showConfirm (PresetUiTexts::deleteTitle, PresetUiTexts::deleteFailedMessage, PresetUiTexts::ok, {},
                             nullptr);
        return;
    }

    bar.rebuildPresetList();
    // The default preset replaces the deleted one where it is active; a slot
    // that was switched meanwhile keeps what it holds (the bar shows "Default"
    // for the deleted key once that slot is active again).
    if (bar.getActiveKeyCopy().trim().equalsIgnoreCase (key.trim()))
        bar.loadPresetByName (PresetUiTexts::defaultKey);
    repaintEditor();
}
