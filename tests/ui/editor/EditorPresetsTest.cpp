// The preset bar, the browser, the save and delete dialogs and the A/B menu as
// the real editor wires them: headless with a processor whose presets live in
// a private folder, and once in a real window with the mouse going through the
// window's peer.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "state/PresetTestSupport.h"
#include "ui/DesktopWindowSupport.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/kit/BarButtonColours.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/presets/PresetBrowserController.h"
#include "ui/presets/PresetCalloutContent.h"
#include "ui/presets/PresetUi.h"
#include "ui/presets/PresetUiTexts.h"
#include "ui/presets/SlotMenuController.h"
#include "ui/presets/TobStateMenu.h"
#include "ui/rescale/Editor.h"
#include "ui/rescale/SizeSettings.h"

using namespace editor_test;
using PresetTestSupport::param;

namespace
{
// Gives a test two presets on disk, "Bass/Deep" with Drive 11 and "User/Mine" with Drive 22, and
// an editor rig that reads them from a private folder. The differing Drive values let a test tell
// from the parameter which preset was loaded. The accessors go through rig on every call, so they
// stay valid when a test replaces it, but need a living editor.
class EditorPresets : public ::testing::Test
{
protected:
    // The files are written first so that the new rig finds them. A test that adds presets later
    // has to call rebuildPresetList or create a new editor.
    void SetUp() override
    {
        writePreset ("Bass/Deep", param ("Drive", "11"));
        writePreset ("User/Mine", param ("Drive", "22"));
        rig = std::make_unique<EditorRig>();
    }

    // The rig goes first, then 30 ms of messages let posted callbacks run out while the private
    // folder still exists.
    void TearDown() override
    {
        rig.reset();
        pump (30);
    }

    // Creates the folder named in the key and overwrites an existing file. It returns void because
    // ASSERT_TRUE needs that; a failure leaves this helper but does not by itself stop the caller.
    void writePreset (const juce::String& key, const juce::String& params)
    {
        const auto f = presetFile (key);
        ASSERT_TRUE (f.getParentDirectory().createDirectory());
        ASSERT_TRUE (f.replaceWithText (PresetTestSupport::presetText (params)));
    }

    // The key is a path without its extension: "User/Mine" stands for User/Mine.tob below the
    // presets root.
    juce::File presetFile (const juce::String& key) const { return home.presetsRoot().getChildFile (key + ".tob"); }

    BrashivoreAudioProcessorEditor& e() { return *rig->editor; }
    BrashivoreAudioProcessor& proc() { return rig->proc(); }
    PresetBrowserController& browser() { return e().getPresetUi()->getBrowser(); }
    SlotMenuController& slotMenu() { return e().getPresetUi()->getSlotMenu(); }
    juce::String barText() { return e().presetDisplay.getButtonText(); }

    // Loads through the editor, then asks the processor whether the active slot (0 for A, 1 for B)
    // now holds the key. A load that did not arrive is thus reported as false.
    bool load (const juce::String& key)
    {
        e().loadPresetByName (key);
        return proc().getSlotPresetKey (proc().isStateA() ? 0 : 1) == key;
    }

    // The open browser's row of a kind (and key, for preset rows), -1 when none.
    int rowOf (int kind, const juce::String& key = {})
    {
        // There is no content while the browser is closed, which gives the same -1 as a row that
        // is not found.
        auto* content = browser().getContent();
        if (content == nullptr)
            return -1;
        const auto& rows = content->getVisibleRows();
        // With an empty key the first row of the kind matches, which is how the save and remove
        // rows are found.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind && (key.isEmpty() || rows[i].key == key))
                return (int) i;
        return -1;
    }

    // Hands the click straight to the list's row handler, with no hit test or scrolling, so it
    // also works headless. A -1 from rowOf fails here and is not passed on as a row number.
    void clickRow (int row)
    {
        auto* content = browser().getContent();
        ASSERT_NE (content, nullptr);
        ASSERT_GE (row, 0);
        content->listBoxItemClicked (row, kit_test::mouseEvent (*content, {}, kit_test::leftButton(), {}));
    }

    // Sends press and release at the button's centre. The release drops the mouse button flags but
    // keeps keys such as Ctrl.
    void popupClick (BarButton& b, juce::ModifierKeys mods)
    {
        const auto centre = b.getLocalBounds().getCentre().toFloat();
        b.mouseDown (kit_test::mouseEvent (b, centre, mods, centre));
        b.mouseUp (kit_test::mouseEvent (b, centre, mods.withoutMouseButtons(), centre));
    }

    // The card of the editor's top dialog, once a posted flow has opened it.
    template <typename Card>
    Card* waitForCard()
    {
        // Stays null if the wait times out or a dialog with another kind of card is on top, so
        // callers have to check the result before using it.
        Card* card = nullptr;
        pumpUntil ([&] {
            auto* host = dynamic_cast<TobDialog::EmbeddedDialogHost*> (e().getTopModalLayer());
            // The host must be the top layer and the editor must count a modal dialog. A host that
            // is already on its way out with a count of 0 is therefore not taken for a new dialog.
            card = host != nullptr && e().getModalCount() > 0 ? dynamic_cast<Card*> (host->dialogContent) : nullptr;
            return card != nullptr;
        });
        return card;
    }

    // Waits for the layer to go as well as the modal count, because a dialog that is fading out
    // has already stopped being modal.
    bool waitForNoDialog()
    {
        return pumpUntil ([&] { return e().getModalCount() == 0 && e().getTopModalLayer() == nullptr; });
    }

    // Members are destroyed in reverse order, so the folder also outlives the processor.
    PresetTestSupport::ScopedConfigHome home; // before the processor: its presets go here
    std::unique_ptr<EditorRig> rig;
};

// Follows the bar's text from a fresh load through an edit to the loss of the file. The blanks at
// both ends belong to the button text, so the comparisons include them.
TEST_F (EditorPresets, TheBarNamesTheLoadedPresetAndStarsItOnceAKnobMoves)
{
    ASSERT_TRUE (load ("User/Mine"));
    EXPECT_FLOAT_EQ (rig->value ("Drive"), 22.0f);
    EXPECT_EQ (e().getActiveSlotPresetKey(), "User/Mine");
    EXPECT_TRUE (pumpUntil ([&] { return barText() == " Mine "; }, 500)) << barText();

    // 50 differs from the 22 stored in the preset, which makes the slot modified.
    rig->harness.setParam ("Drive", 50.0f);
    EXPECT_TRUE (pumpUntil ([&] { return barText() == " Mine * "; }, 500)) << barText();

    // A file that vanished reads as "Default" and the slot forgets it.
    ASSERT_TRUE (presetFile ("User/Mine").deleteFile());
    // Asked for directly, with no wait for a timer. The star stays because Drive is still at 50
    // and only the name has been lost.
    e().updatePresetNameDisplay();
    EXPECT_EQ (barText(), " Default * ");
    EXPECT_EQ (proc().getSlotPresetKey (0), "");
}

// Runs of columns holding ink (text brighter than the bar), left to right.
std::vector<juce::Rectangle<int>> inkRuns (const juce::Image& image)
{
    // The threshold is fixed at half brightness, unlike inkIn, which derives its own from the two
    // colours.
    const auto isInk = [&] (int x, int y) { return image.getPixelAt (x, y).getPerceivedBrightness() >= 0.5f; };
    std::vector<juce::Rectangle<int>> runs;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        // These start values lie outside the image, so the first ink pixel sets both. A bottom
        // still at -1 marks a column without ink.
        int top = image.getHeight(), bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (isInk (x, y))
            {
                top = std::min (top, y);
                bottom = y;
            }
        if (bottom < 0)
            continue;
        const juce::Rectangle<int> column (x, top, 1, bottom - top + 1);
        // getRight() is exclusive, so equality means the column touches the last run. A run over
        // columns 3 to 5 has a right edge of 6: column 6 joins it, while column 7 would start a
        // new one. The union also widens the run's height.
        if (! runs.empty() && runs.back().getRight() == x)
            runs.back() = runs.back().getUnion (column);
        else
            runs.push_back (column);
    }
    return runs;
}

// Where the bar's text would put the ink of each of its characters if drawn
// whole, in the pixels of `image`, a snapshot of `area` of `host` holding the
// bar: the text set on one line and placed in the bar's text area as
// juce::Graphics::drawText places it. Empty boxes for blanks.
std::vector<juce::Rectangle<int>> inkBoxesOfWholeText (const BarButton& bar, const juce::String& text,
                                                       juce::Component& host, juce::Rectangle<int> area)
{
    // The line is first set at the origin and then moved as a whole by justifyGlyphs, so the
    // spacing between glyphs does not change.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (bar.font, text, 0.0f, 0.0f);
    const auto textArea = bar.getTextArea().toFloat();
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), textArea.getX(), textArea.getY(), textArea.getWidth(),
                          textArea.getHeight(), bar.justification);

    std::vector<juce::Rectangle<int>> boxes;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        juce::Path outline;
        glyphs.getGlyph (i).createPath (outline);
        const auto ink = outline.getBounds();
        if (ink.isEmpty())
        {
            // A blank still gets its entry, which keeps box indices equal to character positions.
            // The caller counts back from the end and relies on that.
            boxes.emplace_back();
            continue;
        }
        // Both corners are converted, not just the position, because the host may show the editor
        // scaled and the size changes too. Subtracting the area's origin turns host coordinates
        // into snapshot pixels.
        const auto topLeft = host.getLocalPoint (&bar, ink.getTopLeft()) - area.getPosition().toFloat();
        const auto bottomRight = host.getLocalPoint (&bar, ink.getBottomRight()) - area.getPosition().toFloat();
        // Rounds outwards so that partly covered edge pixels are included: 3.4 to 5.2 becomes 3 to
        // 6.
        boxes.push_back (juce::Rectangle<float> (topLeft, bottomRight).getSmallestIntegerContainer());
    }
    return boxes;
}

// Pixels of `box` in `image` nearer the text colour than the fill.
int inkIn (const juce::Image& image, juce::Rectangle<int> box, juce::Colour fill, juce::Colour text)
{
    // Halfway between the two colours: a fill of 0.2 and a text of 0.8 give 0.5. The count assumes
    // text brighter than its fill.
    const float middle = (fill.getPerceivedBrightness() + text.getPerceivedBrightness()) / 2.0f;
    int n = 0;
    // Clipping keeps the loops inside the picture; a box that lies wholly outside counts as 0.
    const auto b = box.getIntersection (image.getBounds());
    for (int y = b.getY(); y < b.getBottom(); ++y)
        for (int x = b.getX(); x < b.getRight(); ++x)
            n += image.getPixelAt (x, y).getPerceivedBrightness() >= middle ? 1 : 0;
    return n;
}

// Long preset names of every letter width, modified, in the bar of the window
// the host gets: the name is shortened once and the marker drawn after it, at
// every interface size. Read from the pixels: the star is drawn where the
// shortened text puts it, inside the bar, with nothing after it and nothing
// between it and the one "..." before it.
TEST_F (EditorPresets, ALongNameKeepsItsModifiedMarkAtEverySize)
{
    const juce::String names[] = {
        "Parallel Drum Bus Crunch Heavy Glue",
        "This Is A Really Long Preset Name For",
        "Another Very Long Name For Checking Things Out",
        "Big Room Drum Bus With Extra Crunch And Glue",
        "Wide Wall Of Guitars Pushed Into Tape",
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "Tilt Mastering Chain mmmmmmmmmmmmmmmmmmmm Limit",
    };
    // The presets all store Drive 7, so setting it to 50 after a load marks each of them as
    // modified.
    for (const auto& name : names)
        writePreset ("User/" + name, param ("Drive", "7"));
    rig->editor.reset(); // the host's own editor, in its wrapper, below
    const ScopedStoredSize storedSize;

    for (const int percent : { 75, 100, 150, 200 })
    {
        SCOPED_TRACE (juce::String (percent) + " %");
        // Stored before createEditor, since the new editor takes its size from this setting. The
        // expected widths are 564, 752, 1128 and 1504.
        ASSERT_TRUE (storedSize.settings.writePercent (percent));
        std::unique_ptr<juce::AudioProcessorEditor> host (proc().createEditor());
        auto* wrapper = dynamic_cast<tobRescale::Editor*> (host.get());
        ASSERT_NE (wrapper, nullptr);
        auto* editor = dynamic_cast<BrashivoreAudioProcessorEditor*> (wrapper->getWrappedEditor());
        ASSERT_NE (editor, nullptr);
        ASSERT_EQ (host->getWidth(), 752 * percent / 100);
        auto& bar = editor->presetDisplay;

        for (const auto& name : names)
        {
            SCOPED_TRACE (name);
            editor->loadPresetByName ("User/" + name);
            rig->harness.setParam ("Drive", 50.0f);
            // The button text keeps the full name; the shortening shows up only in
            // getDisplayedText. Waiting for the star makes sure the picture is of the modified
            // state.
            ASSERT_TRUE (pumpUntil ([&] { return bar.getButtonText() == " " + name + " * "; }, 1000)) << bar.getButtonText();
            const auto shown = bar.getDisplayedText();
            ASSERT_TRUE (shown.endsWith ("... * ")) << shown;
            EXPECT_TRUE (shown.startsWith (" " + name.substring (0, 1))) << shown;

            // Measured in the host's coordinates, so the snapshot has the pixels the host would
            // show at this scale.
            const auto area = host->getLocalArea (&bar, bar.getLocalBounds());
            const auto image = host->createComponentSnapshot (area);
            savePngIfAsked (image, "preset-bar-" + juce::String (percent) + "-" + name.substring (0, 12).trim());
            // Taken from the bar's present state, because fill and text colour depend on it and
            // inkIn needs the pair that was painted.
            const auto colours = BarButtonColours::forState (bar.getColourState());
            const auto ink = [&] (juce::Rectangle<int> box) { return inkIn (image, box, colours.fill, colours.text); };

            const auto boxes = inkBoxesOfWholeText (bar, shown, *host, area);
            ASSERT_EQ ((int) boxes.size(), shown.length());
            // The text ends in "... * ", so counting from the end gives a blank, the star at size
            // - 2, another blank, and the last dot at size - 4.
            const auto star = boxes[boxes.size() - 2];
            const auto lastDot = boxes[boxes.size() - 4];
            EXPECT_TRUE (image.getBounds().contains (star)) << star.toString();
            EXPECT_GE (ink (star), 3) << "no star at " << star.toString();
            // Nothing after the star, nothing in the blank before it (a second "...").
            EXPECT_EQ (ink (image.getBounds().withLeft (star.getRight() + 1)), 0);
            // One column is left free beside the dot and beside the star, so their soft edges do
            // not count as stray ink.
            EXPECT_EQ (ink (image.getBounds().withLeft (lastDot.getRight() + 1).withRight (star.getX() - 1)), 0);
            EXPECT_GE (ink (lastDot), 1);

            // As the eye reads it: the last ink stands above the last dot.
            const auto runs = inkRuns (image);
            // At least something of the name, a dot and the star must be separate runs before the
            // last two can be compared.
            ASSERT_GE (runs.size(), 3u);
            const auto& last = runs.back();
            const auto& beforeLast = runs[runs.size() - 2];
            // y grows downwards, so a bottom above the dot's top means the last run is the raised
            // star and not another dot.
            EXPECT_LT (last.getBottom(), beforeLast.getY()) << "last " << last.toString() << ", before " << beforeLast.toString();
            EXPECT_LT (last.getRight(), image.getWidth());
        }
        // Destroyed before the next percentage is stored, so two host editors do not exist at
        // once.
        host.reset();
    }
}

TEST_F (EditorPresets, LoadingAPresetRelabelsTheMidSideAndLimiterButtons)
{
    // The parameter listener ignores these while a preset loads: the load
    // itself must bring the buttons up to date.
    struct Case { const char* key; const char* msPostClip; const char* limiter; const char* msText; const char* limiterText; };
    // Both values change from row to row (1, 0, 1 and 2, 0, 1), so a label left over from the
    // preset before would be noticed.
    const Case cases[] = { { "User/Post Aggro", "1", "2", "M/S: POST", "AGGRO" },
                           { "User/Pre Off", "0", "0", "M/S: PRE", "OFF" },
                           { "User/Post Safe", "1", "1", "M/S: POST", "SAFE" } };
    for (const auto& c : cases)
        writePreset (c.key, param ("MSPostClip", c.msPostClip) + param ("SafeLimiterMode", c.limiter));
    // These files were written after the rig was built, so the list has to be read again before
    // the presets are loaded.
    e().rebuildPresetList();

    for (const auto& c : cases)
    {
        ASSERT_TRUE (load (c.key)) << c.key;
        // The first round catches labels that were not updated by the load itself, the second a
        // refresh that sets them back to something old.
        for (const char* when : { "at once", "after the refresh cycle" })
        {
            EXPECT_EQ (e().msButton.getButtonText(), c.msText) << c.key << ", " << when;
            EXPECT_EQ (e().limiterModeButton.getButtonText(), c.limiterText) << c.key << ", " << when;
            EXPECT_EQ ((int) e().limiterModeButton.getProperties()["modeIndex"], juce::String (c.limiter).getIntValue())
                << c.key << ", " << when;
            // Two timer intervals give the periodic refresh time to run at least once.
            pump (2 * BrashivoreAudioProcessorEditor::timerIntervalMs);
        }
    }
}

TEST_F (EditorPresets, TheDisplayOpensTheBrowserAndARowLoadsIntoTheActiveSlot)
{
    ASSERT_TRUE (load ("User/Mine"));
    // From here B is active with A still holding "User/Mine", so a load into the wrong slot would
    // show up in either key.
    proc().selectSlotB();
    const auto keyOfA = proc().getSlotPresetKey (0);

    EditorTestProbe probe (e());
    probe.clickButton (e().presetDisplay);
    ASSERT_TRUE (browser().isOpen());
    EXPECT_TRUE (e().isPresetCalloutOpen());
    EXPECT_EQ (browser().getCallOutBox()->getParentComponent(), &e());
    // Lined up with the left edge of the previous button at 172, and 6 pixels below the bar's
    // buttons, which end at 15 + 34 = 49.
    EXPECT_EQ (browser().getCallOutBox()->getPosition(), juce::Point<int> (172, 55));
    // The three parts of the preset bar carry this property while the browser is open; the end of
    // the test checks that closing clears it again.
    for (auto* b : { &e().prevPresetButton, &e().presetDisplay, &e().nextPresetButton })
        EXPECT_TRUE ((bool) b->getProperties()["menuHoverLock"]);

    clickRow (rowOf (PresetBrowserRow::preset, "Bass/Deep"));
    EXPECT_EQ (proc().getSlotPresetKey (1), "Bass/Deep");
    EXPECT_EQ (proc().getSlotPresetKey (0), keyOfA) << "the inactive slot keeps its preset";
    EXPECT_FLOAT_EQ (rig->value ("Drive"), 11.0f);
    EXPECT_FALSE (proc().isSlotDirty (1));
    EXPECT_TRUE (pumpUntil ([&] { return ! browser().isOpen() && barText() == " Deep "; }, 1000)) << barText();
    EXPECT_TRUE (e().presetLoadFlash.isVisible());

    // The display toggles: a second click closes an open browser.
    probe.clickButton (e().presetDisplay);
    // One click was made, and the opening may come later, so it is waited for; the first click
    // above had to open the browser at once.
    ASSERT_TRUE (pumpUntil ([&] { return browser().isOpen(); }, 1000)) << "opens again once the guard has passed";
    probe.clickButton (e().presetDisplay);
    EXPECT_FALSE (browser().isOpen());
    for (auto* b : { &e().prevPresetButton, &e().presetDisplay, &e().nextPresetButton })
        EXPECT_FALSE ((bool) b->getProperties()["menuHoverLock"]);
}

TEST_F (EditorPresets, TheArrowsStepThroughTheListAndWrapAround)
{
    // "Bass/..." sorts first and "User/..." last.
    ASSERT_TRUE (load ("User/Mine"));
    EditorTestProbe probe (e());

    // From the last preset, next goes round to the first, and previous then goes from the first
    // back to the last, so both ends are covered.
    probe.clickButton (e().nextPresetButton);
    EXPECT_EQ (proc().getSlotPresetKey (0), "Bass/Deep");
    probe.clickButton (e().prevPresetButton);
    EXPECT_EQ (proc().getSlotPresetKey (0), "User/Mine");

    // The public entry points the shortcuts use do the same.
    e().showNextPreset();
    EXPECT_EQ (proc().getSlotPresetKey (0), "Bass/Deep");
    e().showPreviousPreset();
    EXPECT_EQ (proc().getSlotPresetKey (0), "User/Mine");
}

TEST_F (EditorPresets, TheSlotMenuCopiesAndPastesBetweenSlots)
{
    // Sets up A with "User/Mine" (Drive 22) and B with "Bass/Deep" (Drive 11), leaving A active. A
    // paste into B must then change B's key and value while A stays selected.
    ASSERT_TRUE (load ("User/Mine"));
    proc().selectSlotB();
    ASSERT_TRUE (load ("Bass/Deep"));
    proc().selectSlotA();

    // Right-click on "A": copy A's state.
    popupClick (e().slotAButton, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (e().isStateMenuOpen());
    auto* menu = slotMenu().getMenu();
    ASSERT_NE (menu, nullptr);
    menu->getEntry (1).triggerClick();
    // The menu closes after the click has been handled, so the second popup waits until it is
    // gone.
    ASSERT_TRUE (pumpUntil ([&] { return ! e().isStateMenuOpen(); }, 1000));

    // Ctrl+click on "B" (the popup click on every platform here): paste into B.
    popupClick (e().slotBButton, kit_test::leftButton (juce::ModifierKeys::ctrlModifier));
    ASSERT_TRUE (e().isStateMenuOpen());
    menu = slotMenu().getMenu();
    ASSERT_NE (menu, nullptr);
    menu->getEntry (2).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! e().isStateMenuOpen(); }, 1000));

    EXPECT_EQ (proc().getSlotPresetKey (1), "User/Mine");
    EXPECT_EQ (e().getSlotPresetKeyCopy (1), "User/Mine") << "the editor's copy follows";
    // The cache holds values from 0 to 1, so the 22 is converted through the parameter's own range
    // before comparing.
    EXPECT_FLOAT_EQ (e().getSlotValueCache (1)[ParamIds::drive], rig->param (ParamIds::drive).convertTo0to1 (22.0f))
        << "the editor's value cache of B follows (normalised values)";
    EXPECT_TRUE (proc().isStateA()) << "the menu does not switch slots";
    // The flash marks the slot that received the paste, not the active one.
    EXPECT_EQ (e().slotFlash.getBounds(), e().slotBButton.getBounds());

    // The C shortcut's entry point: A (User/Mine) into B once more after B changed.
    proc().selectSlotB();
    // B is given another preset first. It already holds "User/Mine" from the paste, and the last
    // check would otherwise pass without a copy.
    ASSERT_TRUE (load ("Bass/Deep"));
    proc().selectSlotA();
    e().copyActiveSlotToOther();
    EXPECT_EQ (proc().getSlotPresetKey (1), "User/Mine");
}

TEST_F (EditorPresets, SavingThroughTheBrowsersDialogListsAndLoadsTheNewPreset)
{
    ASSERT_TRUE (load ("Bass/Deep"));
    // An edit that is not in the loaded preset. The new file has to record it, and Drive must
    // still read 33 once that preset is the current one.
    rig->harness.setParam ("Drive", 33.0f);

    e().togglePresetCallout();
    clickRow (rowOf (PresetBrowserRow::save));
    auto* card = waitForCard<TobDialog::PresetNameContent>();
    ASSERT_NE (card, nullptr);
    // Choosing the row closes the browser before the dialog takes over, so the two are not open
    // together.
    EXPECT_FALSE (browser().isOpen());
    EXPECT_FALSE (e().bypassOverlay.isVisible());
    EXPECT_EQ (e().getIndexOfChildComponent (e().getTopModalLayer()), e().getNumChildComponents() - 1)
        << "the dialog covers everything";

    // The true sends the text change message, so listeners hear of the name as they would when it
    // is typed.
    card->textEditor.setText ("My Mix", true);
    card->confirmButton.triggerClick();
    // Only the bare name was entered; the "User/" folder in the key is added on saving. The result
    // arrives through messages, hence the wait.
    ASSERT_TRUE (pumpUntil ([&] { return proc().getSlotPresetKey (0) == "User/My Mix"; }));
    EXPECT_TRUE (presetFile ("User/My Mix").existsAsFile());
    EXPECT_FALSE (proc().isSlotDirty (0));
    EXPECT_FLOAT_EQ (rig->value ("Drive"), 33.0f);
    EXPECT_TRUE (waitForNoDialog());
    EXPECT_TRUE (pumpUntil ([&] { return barText() == " My Mix "; }, 500)) << barText();

    // Listed: the browser shows it as the current row.
    e().togglePresetCallout();
    const int row = rowOf (PresetBrowserRow::preset, "User/My Mix");
    ASSERT_GE (row, 0);
    EXPECT_TRUE (browser().getContent()->getVisibleRows()[(size_t) row].isCurrent);
}

TEST_F (EditorPresets, DeleteAsksFirstAndRemovesOnlyOnConfirm)
{
    ASSERT_TRUE (load ("User/Mine"));

    // Cancel has to come first, because confirming removes the file that both rounds need.
    for (const bool confirm : { false, true })
    {
        SCOPED_TRACE (confirm ? "confirmed" : "cancelled");
        e().togglePresetCallout();
        // The second round reopens the browser soon after it was closed, so the opening is waited
        // for here too.
        ASSERT_TRUE (pumpUntil ([&] { return browser().isOpen(); }, 1000));
        clickRow (rowOf (PresetBrowserRow::remove));
        auto* card = waitForCard<TobDialog::ConfirmContent>();
        ASSERT_NE (card, nullptr);
        EXPECT_TRUE (card->messageLabel.getText().contains ("Mine")) << card->messageLabel.getText();
        (confirm ? card->confirmButton : card->cancelButton).triggerClick();
        ASSERT_TRUE (waitForNoDialog());
        // The file must survive the cancelled round and be gone after the confirmed one.
        EXPECT_EQ (presetFile ("User/Mine").existsAsFile(), ! confirm);
    }

    EXPECT_EQ (proc().getSlotPresetKey (0), PresetUiTexts::defaultKey);
    e().showPresetCalloutMenu();
    EXPECT_EQ (rowOf (PresetBrowserRow::preset, "User/Mine"), -1);
}

TEST_F (EditorPresets, DeleteRefusesAFactoryPresetWithOneDialog)
{
    ASSERT_TRUE (load ("Factory/Default"));
    e().confirmAndDeleteCurrent();
    auto* card = waitForCard<TobDialog::ConfirmContent>();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->messageLabel.getText(), PresetUiTexts::factoryCannotBeDeleted);
    // A count of 1 shows that the refusal stands alone, with no question about deleting behind it.
    EXPECT_EQ (e().getModalCount(), 1);
    // The same card serves as a plain notice here, so its confirm button just closes it and the
    // preset stays loaded.
    card->confirmButton.triggerClick();
    EXPECT_TRUE (waitForNoDialog());
    EXPECT_EQ (proc().getSlotPresetKey (0), "Factory/Default");
}

// Each menu or dialog left open (or still fading) when the host closes the editor.
TEST_F (EditorPresets, ClosingTheEditorWithAnythingOpenIsClean)
{
    enum class Open { browserFadingIn, browserShown, slotMenu, saveDialogFadingIn, deleteDialogShown, dialogClosing };
    const std::pair<Open, const char*> cases[] = {
        { Open::browserFadingIn, "browser fading in" }, { Open::browserShown, "browser shown" },
        { Open::slotMenu, "slot menu" },                { Open::saveDialogFadingIn, "save dialog fading in" },
        { Open::deleteDialogShown, "delete dialog" },   { Open::dialogClosing, "dialog fading out" },
    };

    // Brings the editor into one of the six states, destroys it there, and checks that nothing
    // scheduled has an effect afterwards.
    for (const auto& [what, name] : cases)
    {
        SCOPED_TRACE (name);
        // A new rig per case, because the editor is destroyed at the end of each round. In the
        // first round it replaces the one from SetUp.
        rig = std::make_unique<EditorRig>();
        ASSERT_TRUE (load ("User/Mine"));

        switch (what)
        {
            case Open::browserFadingIn: e().togglePresetCallout(); break;
            case Open::browserShown:
                e().togglePresetCallout();
                // Full opacity marks the end of the fade-in; the case before it goes straight on
                // and so catches the browser while still fading.
                pumpUntil ([&] { return browser().getCallOutBox() != nullptr && browser().getCallOutBox()->getAlpha() >= 1.0f; });
                break;
            case Open::slotMenu: e().showStateContextMenuForSlot (1, e().slotBButton); break;
            case Open::saveDialogFadingIn:
                e().doSavePreset();
                // The wait ends as soon as the card exists, and nothing is pumped after it, so the
                // fade-in is still under way.
                ASSERT_NE (waitForCard<TobDialog::PresetNameContent>(), nullptr);
                break;
            case Open::deleteDialogShown:
                e().confirmAndDeleteCurrent();
                ASSERT_NE (waitForCard<TobDialog::ConfirmContent>(), nullptr);
                // Lets the fade-in finish, which sets this case apart from the save dialog's.
                pump (400);
                break;
            case Open::dialogClosing:
                e().confirmAndDeleteCurrent();
                if (auto* card = waitForCard<TobDialog::ConfirmContent>())
                    card->cancelButton.triggerClick();
                // Stops once the dialog is no longer modal, and after 100 ms at the latest, so
                // that the fade-out is still running when the editor goes.
                pumpUntil ([&] { return e().getModalCount() == 0; }, 100);
                break;
        }

        // Taken just before the editor is destroyed, so a late callback that changes a slot shows
        // up as a difference.
        const auto keys = proc().getSlotPresetKeys();
        // Destroys the editor alone. The processor has to stay, since the checks below read its
        // slots.
        rig->editor.reset();
        pump (400); // posted steps and fades find nothing
        EXPECT_TRUE (presetFile ("User/Mine").existsAsFile()) << "no result was delivered";
        EXPECT_EQ (proc().getSlotPresetKeys(), keys);
        // The modal manager is shared by the whole process, so an entry left here would reach into
        // later tests.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        rig.reset();
    }
}

//==============================================================================
// Real mouse input through the window: the bar opens the browser, a row loads.
TEST_F (EditorPresets, OnTheDesktopABarClickOpensTheBrowserAndARowClickLoads)
{
    // Puts the editor itself on the desktop. Without focus the real clicks cannot be relied on, so
    // the test is skipped, not failed.
    ui_test::DesktopWindow window (e());
    if (! window.hasFocus())
        GTEST_SKIP() << "no X server";

    // A component's bounds are relative to its parent, so they are converted from there to the
    // editor, whose coordinates window.click expects.
    const auto centreOf = [&] (juce::Component& c) {
        return e().getLocalArea (c.getParentComponent(), c.getBounds()).getCentre().toFloat();
    };

    window.click (centreOf (e().presetDisplay));
    // Waits for full opacity, so the picture and the following click meet the finished browser.
    ASSERT_TRUE (pumpUntil ([&] { return browser().getCallOutBox() != nullptr && browser().getCallOutBox()->getAlpha() >= 1.0f; }));
    savePngIfAsked (render (e()), "editor-preset-browser");

    const int row = rowOf (PresetBrowserRow::preset, "Bass/Deep");
    ASSERT_GE (row, 0);
    auto& list = browser().getContent()->getListBox();
    // A row outside the visible part has no place to click, so it is scrolled into view before its
    // position is read.
    list.scrollToEnsureRowIsOnscreen (row);
    // The row's position is relative to the list box and has to be converted to editor
    // coordinates.
    window.click (e().getLocalArea (&list, list.getRowPosition (row, true)).getCentre().toFloat());

    EXPECT_EQ (proc().getSlotPresetKey (0), "Bass/Deep");
    EXPECT_FLOAT_EQ (rig->value ("Drive"), 11.0f);
    EXPECT_TRUE (pumpUntil ([&] { return ! browser().isOpen() && barText() == " Deep "; }, 1000)) << barText();

    // The save dialog over the editor, fully faded in.
    e().doSavePreset();
    auto* card = waitForCard<TobDialog::PresetNameContent>();
    ASSERT_NE (card, nullptr);
    pump (400);
    savePngIfAsked (render (e()), "editor-save-dialog");
    // Cancelling by mouse shows that the click reaches the card through the layers above the
    // editor.
    window.click (centreOf (card->cancelButton));
    EXPECT_TRUE (waitForNoDialog());
}
} // namespace
