// The preset flows' dialogs through the editor's dialog framework.
#include <gtest/gtest.h>

#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/presets/TobDialogPresets.h"

// Drives the preset dialogs against a test parent and inspects the cards that appear on it. One
// parent serves a confirm card, clicked through to its result, and then a name card, checked only
// for its type. A plain component then stands in as the parent for the refusal case.
TEST (TobDialogPresets, ShowsTheFrameworksCardsAndReportsTheirResults)
{
    dialog_test::TestDialogParent parent;
    TobDialogPresets dialogs (parent);

    // Starts at -1 so that the 1 expected below can only come from the callback.
    int result = -1;
    dialogs.showConfirm ("Preset not loaded", "We couldn't load this preset. Please try again.", "OK", "",
                         [&] (int r) { result = r; });
    ASSERT_NE (parent.top(), nullptr);
    auto* card = dynamic_cast<TobDialog::ConfirmContent*> (parent.top()->dialogContent);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->titleLabel.getText(), "Preset not loaded");
    EXPECT_FALSE (card->cancelButton.isVisible());
    card->confirmButton.triggerClick();
    // triggerClick() posts its click as a message, so result stays -1 until the message loop has
    // run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (result, 1);

    // Lets the confirm card's fade end before the same parent is given its next dialog.
    dialog_test::finishAllFades (parent);
    juce::String typed;
    dialogs.showPresetName ("Save Preset", "Enter a name for the new preset", "My Preset",
                            [&] (int r, const juce::String& text) { result = r; typed = text; });
    ASSERT_NE (parent.top(), nullptr);
    EXPECT_NE (dynamic_cast<TobDialog::PresetNameContent*> (parent.top()->dialogContent), nullptr);

    // A parent that is not a dialog parent shows nothing and calls nothing back.
    juce::Component plain;
    TobDialogPresets nowhere (plain);
    bool called = false;
    nowhere.showConfirm ("T", "M", "OK", "", [&] (int) { called = true; });
    EXPECT_EQ (plain.getNumChildComponents(), 0);
    EXPECT_FALSE (called);
}
