/*
 * Keeps the preset bar in step with the processor: it caches the preset list, mirrors the key of
 * each A/B slot and turns the active key into the bar's text. A load goes through the processor
 * first, and only on success do the key copy, the labels and the flash follow. Stepping finds a
 * neighbour in the cached list and takes the same load path. The list is built on first need and
 * then reused until rebuildPresetList runs again.
 */
#include "ui/presets/PresetBarController.h"

#include "engine/BrashivoreAudioProcessor.h"
#include "state/PresetManager.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/EphemeralOverlay.h"
#include "ui/presets/PresetDialogs.h"
#include "ui/presets/PresetKeys.h"
#include "ui/presets/PresetUiMetrics.h"
#include "ui/presets/PresetUiTexts.h"

void flashOverlayOver (EphemeralOverlay& overlay, juce::Component& target, juce::Colour colour, int riseMs, int fallMs,
                       float peak, int flashes)
{
    overlay.colour = colour;
    overlay.invalidateShape();
    // The target's bounds are relative to its parent, so the overlay has to be a sibling of the
    // target before it takes them over.
    if (auto* parent = target.getParentComponent(); parent != nullptr && overlay.getParentComponent() != parent)
        parent->addChildComponent (overlay);
    overlay.setBounds (target.getBounds());
    overlay.startFlash (riseMs, fallMs, peak, flashes);
}

PresetBarController::PresetBarController (const PresetUiContext& context, PresetDialogs& d) : ctx (context), dialogs (d)
{
    jassert (ctx.isComplete());
    // A long name is shortened, never the marker after it.
    ctx.presetDisplay->keptEnd = PresetUiTexts::modifiedMark;
}

int PresetBarController::activeSlot() const { return ctx.processor->isStateA() ? 0 : 1; }

void PresetBarController::copyKeysFromProcessor()
{
    const auto keys = ctx.processor->getSlotPresetKeys();
    keyCopies = keys;
}

void PresetBarController::copyKeyFromProcessor (int slot)
{
    keyCopies[slot > 0 ? 1 : 0] = ctx.processor->getSlotPresetKey (slot);
}

// With the name "Init" this gives " Init " when clean and " Init * " when modified.
juce::String PresetBarController::makeBarLabel (const juce::String& name, bool modified)
{
    return " " + name + (modified ? PresetUiTexts::modifiedMark : "") + " ";
}

void PresetBarController::rebuildPresetList()
{
    presetList.clear();
    if (auto* manager = ctx.processor->getPresetManager())
        presetList = buildPresetList (manager->listPresetKeys());
    // Set even when there is no manager, so getPresetList then hands out the empty list without
    // trying again on each call.
    presetListValid = true;
}

const PresetList& PresetBarController::getPresetList()
{
    if (! presetListValid)
        rebuildPresetList();
    return presetList;
}

void PresetBarController::updatePresetNameDisplay()
{
    auto* manager = ctx.processor->getPresetManager();
    if (! presetListValid && manager != nullptr)
        rebuildPresetList();

    const int slot = activeSlot();
    juce::String text (PresetUiTexts::defaultName);
    const auto key = keyCopies[(size_t) slot].trim();

    if (key.isNotEmpty())
    {
        // Without a manager the file can't be checked, and the key's name is shown as it stands.
        if (manager != nullptr && ! manager->resolvePresetFile (key).existsAsFile())
        {
            // The file went away behind our back: the slot has no preset any more.
            keyCopies[(size_t) slot].clear();
            // The processor may hold a newer key than the copy, so its key is cleared only if it
            // is still the one whose file is gone.
            if (ctx.processor->getSlotPresetKey (slot).trim() == key)
                ctx.processor->setSlotPresetKey (slot, {});
        }
        else
        {
            const auto name = presetNameOfKey (key);
            if (name.isNotEmpty())
                text = name;
        }
    }

    const auto label = makeBarLabel (text, ctx.processor->isSlotDirty (slot));
    if (label != ctx.presetDisplay->getButtonText())
    {
        ctx.presetDisplay->setLabelText (label);
        ctx.presetDisplay->repaint();
    }
}

bool PresetBarController::loadPresetByName (const juce::String& key)
{
    auto& processor = *ctx.processor;
    // The manager is tested first, so leaving for its sake doesn't touch the flag. The exchange
    // sets the flag and returns its old value in one step, so of two overlapping calls just one
    // goes on.
    if (processor.getPresetManager() == nullptr || loadingPreset.exchange (true))
        return false;

    // Lowers the flag on every return below, including the one after a failed load.
    struct ClearOnExit
    {
        std::atomic<bool>& flag;
        ~ClearOnExit() { flag.store (false); }
    } clearOnExit { loadingPreset };

    if (! presetListValid)
        rebuildPresetList();
    if (beforeLoad)
        beforeLoad();

    auto k = key.trim();
    if (k.isEmpty())
        k = PresetUiTexts::defaultKey;

    auto* bypass = processor.getValueTreeState().getParameter (ParamIds::bypass);
    // Taken before the load can change it, and reduced to fully on or off: 0.5 counts as off, 0.51
    // as on.
    const float bypassBefore = bypass != nullptr && bypass->getValue() > 0.5f ? 1.0f : 0.0f;

    // The processor loads, stores the key and commits a clean baseline under
    // its own lock; everything the host hears of below happens after it.
    if (! processor.loadPresetIntoActiveSlot (k))
    {
        // Nothing above has touched the key copies, so the bar still stands for the preset that
        // was there before.
        dialogs.showConfirm (PresetUiTexts::loadFailedTitle, PresetUiTexts::loadFailedMessage, PresetUiTexts::ok, {},
                             nullptr);
        return false;
    }

    // The gesture calls mark this as one complete edit for the host; a bypass the load left alone
    // sends nothing.
    if (bypass != nullptr && bypass->getValue() != bypassBefore)
    {
        bypass->beginChangeGesture();
        bypass->setValueNotifyingHost (bypassBefore);
        bypass->endChangeGesture();
    }

    const int slot = activeSlot();
    // The copy is renewed before the callbacks below, so a name display refreshed from them reads
    // the new key.
    keyCopies[(size_t) slot] = k;
    ctx.slotValuesChanged (slot);
    ctx.presetNameDirty();
    if (ctx.updateStereoModeButton)
        ctx.updateStereoModeButton();
    refreshModeLabels();
    flashPresetDisplay();
    ctx.restack();
    processor.updateHostDisplay();
    return true;
}

void PresetBarController::stepPreset (int direction)
{
    const auto& list = getPresetList();
    const int target = presetStepIndex (list, getActiveKeyCopy(), direction);
    // A negative index means there is no neighbour to load, as with an empty list.
    if (target >= 0)
        loadPresetByName (list[(size_t) target].key);
}

void PresetBarController::refreshModeLabels()
{
    auto& tree = ctx.processor->getValueTreeState();

    if (ctx.msButton != nullptr)
        if (auto* raw = tree.getRawParameterValue (ParamIds::msPostClip))
            ctx.msButton->setLabelText (raw->load() > 0.5f ? "M/S: POST" : "M/S: PRE");

    if (ctx.limiterModeButton != nullptr)
    {
        if (auto* raw = tree.getRawParameterValue (ParamIds::safeLimiterMode))
        {
            // The cast drops any fraction, and each mode other than 0 and 1 is labelled "AGGRO",
            // so a raw value of 2 shows that.
            const int mode = (int) raw->load();
            ctx.limiterModeButton->getProperties().set ("modeIndex", mode);
            ctx.limiterModeButton->setLabelText (mode == 0 ? "OFF" : mode == 1 ? "SAFE" : "AGGRO");
            ctx.limiterModeButton->repaint();
        }
    }
}

void PresetBarController::flashPresetDisplay()
{
    auto& flash = *ctx.presetLoadFlash;
    // The corners are set first because flashOverlayOver then invalidates the overlay's shape.
    flash.cornerRadii = { 0.0f, 0.0f, 0.0f, 0.0f };
    flashOverlayOver (flash, *ctx.presetDisplay, juce::Colours::white, PresetUiMetrics::loadFlashRiseMs,
                      PresetUiMetrics::loadFlashFallMs, PresetUiMetrics::loadFlashPeak, PresetUiMetrics::loadFlashCount);
}
