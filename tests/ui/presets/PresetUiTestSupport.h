/*
 * Lets preset tests drive a real PresetUi without the whole editor. The fixture sets up a private
 * config folder, then a processor, and builds the bar host on first use; the host fills a
 * PresetUiContext with pointers to its own buttons, overlays and dialogs and hands it to PresetUi.
 * Dialogs are not shown but recorded with their callbacks, which a test runs to play the user's
 * answer. The host must go before the processor and the clipboard it refers to, and the teardown
 * then lets messages still in the queue run out.
 */
#pragma once

// Shared by the preset UI tests: a processor whose presets live in a private
// folder, recorded dialogs, and a stand-in for the editor that holds the
// preset bar, the slot buttons, the flashes and a PresetUi.
#include <gtest/gtest.h>

#include "engine/BrashivoreAudioProcessor.h"
#include "state/EmbeddedResources.h"
#include "state/PresetManager.h"
#include "state/PresetTestSupport.h"
#include "ui/DesktopWindowSupport.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/EphemeralOverlay.h"
#include "ui/kit/GlobalLookAndFeelScope.h"
#include "ui/presets/PresetDialogs.h"
#include "ui/presets/PresetBarController.h"
#include "ui/presets/PresetUi.h"
#include "ui/presets/PresetUiContext.h"
#include "ui/presets/StateClipboard.h"

#include <memory>
#include <vector>

namespace preset_test
{
using namespace PresetTestSupport;

// Every dialog a flow opens, answered by the test.
class RecordingDialogs : public PresetDialogs
{
public:
    // Covers both kinds of dialog. Only the callback that matches nameDialog is filled, and the
    // other stays empty.
    struct Call
    {
        bool nameDialog = false;
        juce::String title, message, confirmText, cancelText, initialName;
        std::function<void (int)> confirmCallback;
        std::function<void (int, const juce::String&)> nameCallback;
    };

    void showConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                      const juce::String& cancelText, std::function<void (int)> callback) override
    {
        // The values are matched to Call by position, so a change to the order of its fields must
        // be repeated here and in showPresetName.
        calls.push_back ({ false, title, message, confirmText, cancelText, {}, std::move (callback), nullptr });
    }

    void showPresetName (const juce::String& title, const juce::String& message, const juce::String& initialName,
                         std::function<void (int, const juce::String&)> callback) override
    {
        calls.push_back ({ true, title, message, {}, {}, initialName, nullptr, std::move (callback) });
    }

    Call& last()
    {
        // back() on an empty vector is undefined, so a blank call is added and a test that
        // expected a dialog fails on its empty texts instead. This makes calls.size() 1, so check
        // for emptiness before calling last().
        if (calls.empty())
            calls.emplace_back();
        return calls.back();
    }

    // Answers the last confirmation (its callback may open the next dialog).
    void answer (int result)
    {
        // The callback is copied because it may record another dialog. That can reallocate the
        // vector and destroy the very function that is running.
        auto cb = last().confirmCallback;
        if (cb)
            cb (result);
    }

    void answerName (int result, const juce::String& text)
    {
        // Copied for the same reason as in answer(). If the last dialog was a confirmation, this
        // callback is empty and nothing happens.
        auto cb = last().nameCallback;
        if (cb)
            cb (result, text);
    }

    std::vector<Call> calls;
};

// A preset file under the processor's preset root.
inline juce::File presetFile (const ScopedConfigHome& home, const juce::String& key)
{
    // Slashes in the key become folders: "User/Kick" is User/Kick.tob below the preset root.
    return home.presetsRoot().getChildFile (key + ".tob");
}

inline void writePreset (const ScopedConfigHome& home, const juce::String& key, const juce::String& params)
{
    // The key is used as given, without the sanitiser or the save flow, so tests can also place
    // files in the factory folder. The parent folder is created first because writing the file
    // needs it.
    auto f = presetFile (home, key);
    f.getParentDirectory().createDirectory();
    f.replaceWithText (presetText (params));
}

// The editor's top bar as far as presets go, over the editor's background,
// with a PresetUi wired to it the way the editor wires its own.
class PresetBarHost : public juce::Component
{
public:
    explicit PresetBarHost (BrashivoreAudioProcessor& p, StateClipboard* clipboard = nullptr) : processor (p)
    {
        int size = 0;
        // If the image is not found, background stays invalid and paint() shows plain black.
        if (const auto* data = findEmbeddedResource ("BRASHIVORE_BG_png", size))
            background = juce::ImageCache::getFromMemory (data, size);

        using namespace EditorGeometry;
        setSize (width, height);
        place (prev, TopBar::prevPreset, { 12, 0, 12, 0 });
        place (display, TopBar::presetDisplay, { 0, 0, 0, 0 });
        place (next, TopBar::nextPreset, { 0, 12, 0, 12 });
        place (slotA, TopBar::slotA, { 12, 0, 12, 0 });
        place (slotB, TopBar::slotB, { 0, 12, 0, 12 });
        prev.lightText = next.lightText = display.lightText = true;
        display.getProperties().set ("isPresetDisplay", true);
        display.setTriggeredOnMouseDown (true);
        slotA.selected = p.isStateA();
        slotB.selected = ! p.isStateA();

        for (auto* o : { &loadFlash, &slotFlash })
        {
            // Added without being made visible, so a flash that is visible later was really
            // triggered. Coming after the buttons, the overlays also lie in front of them.
            addChildComponent (*o);
            o->colour = juce::Colours::white;
        }

        // The context carries plain pointers to members of this host, so it must not be used once
        // the host is gone.
        PresetUiContext ctx;
        ctx.processor = &processor;
        ctx.editor = this;
        ctx.prevPresetButton = &prev;
        ctx.presetDisplay = &display;
        ctx.nextPresetButton = &next;
        ctx.slotAButton = &slotA;
        ctx.slotBButton = &slotB;
        ctx.presetLoadFlash = &loadFlash;
        ctx.slotFlash = &slotFlash;
        ctx.dialogs = &dialogs;
        ctx.isBeingDestroyed = [this] { return destroying; };
        // As the editor's poller does: the bar is redrawn shortly after.
        ctx.raisePresetNameDirty = [this] {
            ++presetNameDirtyCount;
            // The message may arrive after the host was deleted. The safe pointer then reads null,
            // where a captured "this" would dangle, and the second check covers a host whose ui is
            // already reset.
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PresetBarHost> (this)] {
                if (safe != nullptr && safe->ui != nullptr)
                    safe->ui->updatePresetNameDisplay();
            });
        };
        ctx.refreshSlotValues = [this] (int slot) { refreshedSlots.push_back (slot); };
        // A test sets clockMs to control the time PresetUi sees. 0 selects the real counter, so
        // time 0 itself cannot be simulated.
        ctx.clock = [this] { return clockMs != 0 ? clockMs : juce::Time::getMillisecondCounter(); };
        ui = std::make_unique<PresetUi> (ctx, clipboard);

        display.onClick = [this] { ui->togglePresetCallout(); };
        prev.onClick = [this] { ui->showPreviousPreset(); };
        next.onClick = [this] { ui->showNextPreset(); };
        slotA.onPopupClick = [this] (const juce::MouseEvent&) { ui->showStateContextMenuForSlot (0, slotA); };
        slotB.onPopupClick = [this] (const juce::MouseEvent&) { ui->showStateContextMenuForSlot (1, slotB); };
        ui->updatePresetNameDisplay();
    }

    ~PresetBarHost() override
    {
        // Raised before ui is destroyed, so whatever PresetUi still runs on its way out can learn
        // through isBeingDestroyed that the host is closing.
        destroying = true;
        ui.reset();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        if (background.isValid())
            g.drawImage (background, getLocalBounds().toFloat());
    }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        // A component's bounds are relative to its parent, so they are converted from the parent's
        // space. This also works for components nested deeper than the bar.
        return getLocalArea (c.getParentComponent(), c.getBounds()).getCentre().toFloat();
    }

    BrashivoreAudioProcessor& processor;
    // Declared before the buttons and overlays so that it is set up first and outlives them.
    Tobrek::ui::GlobalLookAndFeelScope lookAndFeel;
    juce::Image background;
    BarButton prev { "<", makeMontserratFont (18.0f) };
    BarButton display { "Default", makeMontserratFont (17.0f) };
    BarButton next { ">", makeMontserratFont (18.0f) };
    BarButton slotA { "A", makeMontserratFont (18.0f) };
    BarButton slotB { "B", makeMontserratFont (18.0f) };
    EphemeralOverlay loadFlash, slotFlash;
    RecordingDialogs dialogs;
    bool destroying = false;
    int presetNameDirtyCount = 0;
    std::vector<int> refreshedSlots;
    juce::uint32 clockMs = 0;
    std::unique_ptr<PresetUi> ui;

private:
    void place (BarButton& b, EditorGeometry::Box box, Tobrek::ui::CornerRadii radii)
    {
        addAndMakeVisible (b);
        b.setBounds (box.x, box.y, box.w, box.h);
        b.cornerRadii = radii;
        b.setWantsKeyboardFocus (false);
    }
};

// A processor (with its presets in a private folder) and a bar host for it.
struct PresetUiFixture : public ::testing::Test
{
    PresetUiFixture() : processor (std::make_unique<BrashivoreAudioProcessor>()) {}

    BrashivoreAudioProcessor& p() { return *processor; }
    // Built on demand, so a test can put its presets on disk before PresetUi exists. Later calls
    // return the same host, which shares the fixture's clipboard.
    PresetBarHost& host()
    {
        if (barHost == nullptr)
            barHost = std::make_unique<PresetBarHost> (*processor, &clipboard);
        return *barHost;
    }

    ScopedConfigHome config; // before the processor: its presets go here
    StateClipboard clipboard;
    // Members are destroyed in reverse order: after the bar host come the processor, the clipboard
    // and last the config folder they depend on.
    std::unique_ptr<BrashivoreAudioProcessor> processor;
    std::unique_ptr<PresetBarHost> barHost;

    void TearDown() override
    {
        // The host goes first and the loop runs for 30 ms afterwards. Redraws still queued then
        // find their safe pointer null and do not spill over into the next test.
        barHost.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
};
} // namespace preset_test
