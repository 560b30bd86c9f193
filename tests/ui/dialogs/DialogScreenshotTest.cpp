// Renders the dialogs over the editor's background at 1x and 2x. Set
// BRASHIVORE_UI_SNAPSHOT_DIR to a folder to get the PNGs for a look.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "../kit/KitTestHelpers.h"
#include "ui/dialogs/DialogFactory.h"
#include "ui/kit/GlobalLookAndFeelScope.h"

#include <cstdlib>

namespace
{
using namespace dialog_test;

// Does nothing unless the folder variable is set, so normal runs write no files. The ASSERT leaves
// only this function; the test is marked as failed but goes on with the next image.
void save (const juce::Image& image, const juce::String& fileName)
{
    const char* dir = std::getenv ("BRASHIVORE_UI_SNAPSHOT_DIR");
    if (dir == nullptr)
        return;
    juce::File file (juce::File (dir).getChildFile (fileName));
    // A FileOutputStream appends to an existing file, so an old PNG has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// The plain mean of the three channels from 0 to 1, ignoring alpha.
float brightness (juce::Colour c) { return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f; }

// The openers pass null callbacks, as only the look matters here.
struct Shot
{
    const char* name;
    std::function<void (juce::Component&)> open;
};

TEST (DialogScreenshots, OverTheEditorBackground)
{
    // Declared ahead of the loop so that it outlives every parent and dialog drawn in it.
    Tobrek::ui::GlobalLookAndFeelScope fonts;

    const Shot shots[] = {
        { "confirm", [] (juce::Component& p) {
              TobDialog::Factory::showConfirm (&p, "Overwrite Preset", "\"Warm Bus\" already exists. Overwrite it?",
                                               "OVERWRITE", "CANCEL", nullptr);
          } },
        { "confirm-one-button", [] (juce::Component& p) {
              TobDialog::Factory::showConfirm (&p, "Preset not saved", "We couldn't save your preset. Please try again.",
                                               "OK", "", nullptr);
          } },
        { "three-choice", [] (juce::Component& p) {
              TobDialog::Factory::showThreeChoice (&p, "Unsaved Changes",
                                                   "Slot A has changes that are not saved in a preset. Save them first?",
                                                   "Save", "Discard", "Cancel", nullptr);
          } },
        { "preset-name", [] (juce::Component& p) {
              TobDialog::showPresetNameDialog (&p, "Save Preset", "Enter a name for the new preset", "My Preset", nullptr);
          } },
        { "long-message", [] (juce::Component& p) {
              juce::String message ("Delete this preset? ");
              for (int i = 0; i < 14; ++i)
                  message << "This line explains what happens to the preset file number " << i << ". ";
              // Adds 96 characters without a space, so the layout also meets a word with no place
              // to wrap.
              message << juce::String::repeatedString ("Unbroken", 12);
              TobDialog::Factory::showConfirm (&p, "Delete Preset", message, "Delete", "Cancel", nullptr);
          } },
        { "text-input", [] (juce::Component& p) {
              TobDialog::Factory::showTextInput (&p, "Preset Notes", "Describe what this preset is for",
                                                 "Glue for the drum bus.\nGentle, with Tape.", false, nullptr);
          } },
    };

    for (const auto& shot : shots)
    {
        SCOPED_TRACE (shot.name);
        BackgroundParent parent;
        // Without the image the parent paints only a flat colour, and the pictures would not show
        // the dialogs over the real art.
        ASSERT_TRUE (parent.background.isValid());
        // Must be taken before the dialog opens; it is the reference for the scrim check at the
        // end.
        const auto bare = parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f);

        // On the desktop, so the text field really holds the focus (outline, caret).
        kit_test::DesktopHost desktop (parent, 752, 480);
        shot.open (parent);
        // The scrim check needs the final level, so the fade has to end before the snapshots.
        finishAllFades (parent);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5); // posted focus steps

        const auto one = parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f);
        const auto two = parent.createComponentSnapshot (parent.getLocalBounds(), true, 2.0f);
        // Twice 752 is 1504 pixels: the scale enlarges the image, not the layout.
        EXPECT_EQ (two.getWidth(), 2 * 752);
        save (one, juce::String ("dialog-") + shot.name + "-1x.png");
        save (two, juce::String ("dialog-") + shot.name + "-2x.png");

        // The scrim darkens the editor outside the card to 45 %.
        for (auto pt : { juce::Point<int> (30, 30), juce::Point<int> (700, 440) })
        {
            const float before = brightness (bare.getPixelAt (pt.x, pt.y));
            const float after = brightness (one.getPixelAt (pt.x, pt.y));
            // A black scrim with alpha 140 leaves 1 - 140/255, about 0.451, of each channel. A
            // brightness of 0.40 becomes about 0.18, and the tolerance of 0.02 is roughly 5 of 255
            // steps, enough for rounding.
            EXPECT_NEAR (after, before * (1.0f - 140.0f / 255.0f), 0.02f);
        }
    }
}
} // namespace
