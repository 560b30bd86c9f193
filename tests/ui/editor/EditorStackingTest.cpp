// One stacking order at all times, whatever the order of events: back to
// front, the editor's body, the bypass dimming, the panels, the info-panel
// toggle and panel, the top bar, the flashes, open call-outs, dialogs, and
// the size menu above all. The editor runs inside the wrapper the host gets,
// on the desktop, driven by clicks and keys through its window.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/presets/PresetBrowserController.h"
#include "ui/presets/PresetUi.h"
#include "ui/presets/SlotMenuController.h"
#include "ui/rescale/Editor.h"
#include "ui/rescale/Menu.h"
#include "ui/rescale/MenuBox.h"
#include "ui/rescale/Row.h"
#include "ui/rescale/SizeSettings.h"

using namespace editor_test;

namespace
{
struct StackingRig
{
    StackingRig()
    {
        EXPECT_TRUE (sizeSettings.writePercent (100)); // editor units are window pixels
        harness.prepare (48000.0, 512);
        host.reset (harness.proc().createEditor());
        wrapper = dynamic_cast<tobRescale::Editor*> (host.get());
        editor = wrapper != nullptr ? dynamic_cast<BrashivoreAudioProcessorEditor*> (wrapper->getWrappedEditor()) : nullptr;
        if (editor == nullptr)
            return;
        // The host's window: it takes the size the wrapper asks for, which
        // confirms the size to the wrapper.
        hostWindow.setSize (host->getWidth(), host->getHeight());
        hostWindow.addAndMakeVisible (*host);
        window = std::make_unique<ui_test::DesktopWindow> (hostWindow);
    }
    ~StackingRig()
    {
        window.reset();
        hostWindow.removeAllChildren();
        host.reset();
        sizeSettings.getFile().deleteFile();
    }

    // On the desktop with the keyboard, its size confirmed by the window.
    bool ready()
    {
        return editor != nullptr && window->hasFocus()
            && pumpUntil ([this] { return wrapper->getSurface().getProtocol().getPending() == 0; }, 2000);
    }

    void click (juce::Component& c)
    {
        window->click (hostWindow.getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat());
    }

    // Lets the poller, the timers and every fade run to their end.
    void settle()
    {
        pump (2 * BrashivoreAudioProcessorEditor::pollerIntervalMs + 10);
        auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();
        const auto menuFading = [this] {
            const auto state = wrapper->getSurface().getMenuState();
            return state == tobRescale::MenuFade::State::opening || state == tobRescale::MenuFade::State::closing;
        };
        const auto dialogFading = [this] {
            for (auto* c : editor->getChildren())
                if (auto* layer = dynamic_cast<TobDialog::EmbeddedDialogHost*> (c); layer != nullptr && layer->isFading())
                    return true;
            return false;
        };
        pumpUntil ([&] {
            return ! dialogFading() && ! editor->bypassOverlay.isAnimating() && ! editor->presetLoadFlash.isAnimating()
                && ! editor->clickFlash.isAnimating() && ! editor->slotFlash.isAnimating()
                && ! desktopAnimator.isAnimating() && ! editor->panelAnimator.isAnimating() && ! menuFading();
        }, 1500);
    }

    tobRescale::SizeSettings sizeSettings { "Rescale-BRASHIVORE" };
    testing_support::ProcessorHarness harness;
    juce::Component hostWindow;
    std::unique_ptr<juce::AudioProcessorEditor> host;
    tobRescale::Editor* wrapper = nullptr;
    BrashivoreAudioProcessorEditor* editor = nullptr;
    std::unique_ptr<ui_test::DesktopWindow> window;
};

// Where a child of the editor belongs, back (0) to front; -1: anywhere.
int layerOf (StackingRig& rig, juce::Component& c)
{
    auto& e = *rig.editor;
    if (&c == &e.joinedUnderlay)
        return -1; // it paints only the seams inside the top bar, which nothing else covers
    if (&c == &e.bypassOverlay)
        return 1;
    if (&c == &e.advancedPanel)
        return 2;
    if (&c == &e.developerPage)
        return 3;
    if (&c == &e.infoPanelToggle)
        return 4;
    if (&c == &e.infoPanel)
        return 5;
    for (auto* b : { &e.prevPresetButton, &e.nextPresetButton, &e.presetDisplay, &e.slotAButton, &e.slotBButton,
                     &e.advancedToggle, &e.bypassButton })
        if (&c == b)
            return 6;
    for (auto* f : { &e.presetLoadFlash, &e.clickFlash, &e.slotFlash })
        if (&c == f)
            return 7;
    if (auto* ui = e.getPresetUi())
        if (&c == ui->getBrowser().getCallOutBox() || &c == ui->getSlotMenu().getCallOutBox())
            return 8;
    if (dynamic_cast<TobDialog::EmbeddedDialogHost*> (&c) != nullptr)
        return 9;
    if (dynamic_cast<tobRescale::Surface::MenuBox*> (&c) != nullptr)
        return 10;
    return 0;
}

juce::String describe (StackingRig& rig, juce::Component& c)
{
    const char* names[] = { "body", "bypass dimming", "advanced panel", "developer page", "info-panel toggle",
                            "info panel", "top bar", "flash", "call-out", "dialog", "size menu" };
    const int layer = layerOf (rig, c);
    const juce::String name (layer >= 0 ? names[layer] : "underlay");
    return c.getName().isEmpty() ? name : name + " (" + c.getName() + ")";
}

// Empty when the visible children of the editor stand in the order above.
juce::String stackingFault (StackingRig& rig)
{
    juce::Component* highest = nullptr;
    int highestLayer = 0;
    for (auto* c : rig.editor->getChildren())
    {
        const int layer = layerOf (rig, *c);
        if (! c->isVisible() || layer < 0)
            continue;
        if (layer < highestLayer)
            return describe (rig, *c) + " lies in front of " + describe (rig, *highest);
        if (layer > highestLayer || highest == nullptr)
        {
            highest = c;
            highestLayer = layer;
        }
    }
    return {};
}

// What a user does, through the window where a user would click or type.
enum class Step
{
    bypassByClick,     // BYP
    bypassByKey,       // B
    bypassByHost,      // automation: toggles "Bypass"
    toggleAdvanced,    // "+"
    toggleDeveloper,   // G
    toggleInfo,        // the logo
    openSizeMenu,      // the size arrows
    closeSizeMenu,     // Escape in the menu
    openSlotMenu,      // right-click on A
    closeSlotMenu,
    openBrowser,       // the preset name
    closeBrowser,
    openSaveDialog,    // "Save Preset"
    closeDialog,       // Escape
    nextPreset,        // ">"
    turnDrive,         // from the host: the slot is modified from then on
};

const char* nameOf (Step s)
{
    switch (s)
    {
        case Step::bypassByClick: return "BYP clicked";
        case Step::bypassByKey: return "B pressed";
        case Step::bypassByHost: return "Bypass automated";
        case Step::toggleAdvanced: return "+ clicked";
        case Step::toggleDeveloper: return "G pressed";
        case Step::toggleInfo: return "logo clicked";
        case Step::openSizeMenu: return "size menu opened";
        case Step::closeSizeMenu: return "size menu closed";
        case Step::openSlotMenu: return "slot menu opened";
        case Step::closeSlotMenu: return "slot menu closed";
        case Step::openBrowser: return "browser opened";
        case Step::closeBrowser: return "browser closed";
        case Step::openSaveDialog: return "save dialog opened";
        case Step::closeDialog: return "dialog closed";
        case Step::nextPreset: return "next preset";
        case Step::turnDrive: return "Drive turned";
    }
    return "?";
}

void perform (StackingRig& rig, Step step)
{
    auto& e = *rig.editor;
    switch (step)
    {
        case Step::bypassByClick: rig.click (e.bypassButton); break;
        case Step::bypassByKey: rig.window->type ("b"); break;
        case Step::bypassByHost: rig.harness.setParam ("Bypass", rig.harness.getParam ("Bypass") > 0.5f ? 0.0f : 1.0f); break;
        case Step::toggleAdvanced: rig.click (e.advancedToggle); break;
        case Step::toggleDeveloper: rig.window->type ("g"); break;
        case Step::toggleInfo: rig.click (e.infoPanelToggle); break;
        case Step::openSizeMenu: rig.click (rig.wrapper->getSurface().getResizeButton()); break;
        case Step::closeSizeMenu: rig.window->key (juce::KeyPress::escapeKey); break;
        case Step::openSlotMenu: e.showStateContextMenuForSlot (0, e.slotAButton); break;
        case Step::closeSlotMenu: e.dismissStateContextMenu(); break;
        case Step::openBrowser: rig.click (e.presetDisplay); break;
        case Step::closeBrowser: e.dismissPresetCallout(); break;
        case Step::openSaveDialog: e.doSavePreset(); break;
        case Step::closeDialog:
            // Escape to the dialog itself (its name field keeps Escape while focused).
            for (auto* c = e.getTopModalLayer(); c != nullptr; c = c->getParentComponent())
                if (c->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)))
                    break;
            break;
        case Step::nextPreset: rig.click (e.nextPresetButton); break;
        case Step::turnDrive: rig.harness.setParam ("Drive", rig.harness.getParam ("Drive") + 10.0f); break;
    }
}

// What each step must have brought about, so a sequence cannot pass by doing nothing.
juce::String missedEffect (StackingRig& rig, Step step)
{
    auto& e = *rig.editor;
    const bool sizeMenuOpen = rig.wrapper->getSurface().getMenuBox() != nullptr;
    if (step == Step::openSizeMenu && ! sizeMenuOpen)
        return "the size menu did not open";
    if (step == Step::closeSizeMenu && sizeMenuOpen)
        return "the size menu did not close";
    if (step == Step::openSlotMenu && ! e.isStateMenuOpen())
        return "the slot menu did not open";
    if (step == Step::openBrowser && ! e.isPresetCalloutOpen())
        return "the browser did not open";
    if (step == Step::openSaveDialog && e.getModalCount() == 0)
        return "no dialog opened";
    if (step == Step::closeDialog && e.getModalCount() != 0)
        return "the dialog did not close";
    return {};
}

using S = Step;
struct Sequence
{
    const char* story;
    std::vector<Step> steps;
};

const Sequence sequences[] = {
    // With the slot already modified, Bypass changes nothing else the editor
    // would restack for.
    { "bypass over an open panel of a modified slot, then the browser",
      { S::turnDrive, S::toggleAdvanced, S::bypassByClick, S::openBrowser, S::closeBrowser, S::bypassByClick,
        S::toggleAdvanced } },
    { "bypass by key while the size menu is open",
      { S::openSizeMenu, S::bypassByKey, S::bypassByKey, S::closeSizeMenu, S::bypassByKey, S::openSizeMenu,
        S::closeSizeMenu } },
    { "panels opened after bypass, closed in another order",
      { S::bypassByKey, S::toggleAdvanced, S::toggleDeveloper, S::toggleInfo, S::toggleAdvanced, S::toggleInfo,
        S::toggleDeveloper, S::bypassByKey } },
    { "automation while the slot menu and the browser are open",
      { S::toggleInfo, S::openSlotMenu, S::bypassByHost, S::closeSlotMenu, S::openBrowser, S::bypassByHost,
        S::bypassByHost, S::closeBrowser, S::toggleInfo, S::bypassByHost } },
    { "a dialog over bypass, with panels open",
      { S::toggleAdvanced, S::toggleDeveloper, S::bypassByClick, S::openSaveDialog, S::bypassByHost,
        S::bypassByHost, S::closeDialog, S::openSaveDialog, S::closeDialog, S::toggleDeveloper, S::toggleAdvanced,
        S::bypassByHost } },
    { "presets loaded while bypassed",
      { S::bypassByHost, S::toggleAdvanced, S::nextPreset, S::toggleInfo, S::nextPreset, S::toggleAdvanced,
        S::toggleInfo, S::nextPreset, S::bypassByClick } },
    { "the size menu over a dialog and the developer page",
      { S::toggleDeveloper, S::bypassByKey, S::openSaveDialog, S::openSizeMenu, S::bypassByHost, S::closeSizeMenu,
        S::closeDialog, S::toggleDeveloper, S::bypassByKey } },
};

TEST (EditorStacking, EveryOrderOfEventsEndsInTheSameStacking)
{
    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.story);
        StackingRig rig;
        if (! rig.ready())
            GTEST_SKIP() << "no X server with focus, or no confirmed size";
        rig.settle();
        ASSERT_EQ (stackingFault (rig), "") << "at the start";

        juce::String done;
        for (auto step : sequence.steps)
        {
            done << (done.isEmpty() ? "" : ", ") << nameOf (step);
            const bool bypassBefore = rig.harness.getParam ("Bypass") > 0.5f;
            perform (rig, step);
            rig.settle();
            ASSERT_EQ (missedEffect (rig, step), "") << "after: " << done;
            if (step == Step::bypassByClick || step == Step::bypassByKey || step == Step::bypassByHost)
            {
                ASSERT_NE (rig.harness.getParam ("Bypass") > 0.5f, bypassBefore) << "after: " << done;
            }
            EXPECT_EQ (stackingFault (rig), "") << "after: " << done;
        }
    }
}

// The size menu stands above a dialog and takes the keyboard while it is open.
// However it closes, the component that had the keyboard before (the save
// dialog's name field) has it again and typing goes on there; when that
// component has gone meanwhile, the editor takes the keys.
TEST (EditorStacking, TheKeyboardGoesBackWhereItWasWhenTheSizeMenuCloses)
{
    enum class Close { escape, clickOutside, rowChosen, afterTheDialogWent };
    const std::pair<Close, const char*> cases[] = {
        { Close::escape, "Escape" },
        { Close::clickOutside, "a click on the dialog outside the menu" },
        { Close::rowChosen, "75% chosen" },
        { Close::afterTheDialogWent, "Escape after the dialog closed" },
    };

    for (const auto& [how, story] : cases)
    {
        SCOPED_TRACE (story);
        StackingRig rig;
        if (! rig.ready())
            GTEST_SKIP() << "no X server with focus, or no confirmed size";
        auto& e = *rig.editor;
        auto& surface = rig.wrapper->getSurface();

        e.doSavePreset();
        rig.settle();
        auto* host = dynamic_cast<TobDialog::EmbeddedDialogHost*> (e.getTopModalLayer());
        auto* card = host != nullptr ? dynamic_cast<TobDialog::PresetNameContent*> (host->dialogContent) : nullptr;
        ASSERT_NE (card, nullptr);
        juce::Component::SafePointer<juce::TextEditor> field (&card->textEditor);
        ASSERT_TRUE (field->hasKeyboardFocus (false));
        rig.window->type ("Drum"); // replaces the selected name
        ASSERT_EQ (field->getText(), "Drum");

        perform (rig, Step::openSizeMenu);
        rig.settle();
        ASSERT_NE (surface.getMenuBox(), nullptr);
        ASSERT_FALSE (field->hasKeyboardFocus (false)); // the menu has the keys now

        switch (how)
        {
            case Close::escape: rig.window->key (juce::KeyPress::escapeKey); break;
            case Close::clickOutside: rig.click (card->messageLabel); break;
            case Close::rowChosen:
                for (auto& row : surface.getMenu()->rows)
                    if (row->getPercent() == 75)
                        rig.click (*row);
                break;
            case Close::afterTheDialogWent:
                perform (rig, Step::closeDialog);
                rig.settle();
                ASSERT_EQ (field.getComponent(), nullptr);
                rig.window->key (juce::KeyPress::escapeKey);
                break;
        }
        rig.settle();
        ASSERT_EQ (surface.getMenuBox(), nullptr) << "the menu did not close";

        if (how == Close::afterTheDialogWent)
        {
            EXPECT_TRUE (e.hasKeyboardFocus (true));
            continue;
        }
        EXPECT_TRUE (field->hasKeyboardFocus (false));
        rig.window->type (" Bus");
        EXPECT_EQ (field->getText(), "Drum Bus");
        // The keys went to the field, not to the editor's shortcuts ("B" is Bypass).
        EXPECT_LT (rig.harness.getParam ("Bypass"), 0.5f);
    }
}
} // namespace
