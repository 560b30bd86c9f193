#include "EditorStories.h"

#include "ForeignWindow.h"
#include "GestureLog.h"
#include "PluginFiles.h"
#include "StoryLayout.h"
#include "state/FactoryPresets.h"

#include <gtest/gtest.h>

namespace e2e::Stories
{
namespace
{
using EditorGeometry::Box;
namespace TopBar = EditorGeometry::TopBar;
namespace Browser = StoryLayout::Browser;
namespace SlotMenu = StoryLayout::SlotMenu;
namespace SizeMenu = StoryLayout::SizeMenu;
namespace Dialog = StoryLayout::Dialog;

// Drive runs from 0 to 100 % in equal steps: its normalised value is the percentage / 100.
constexpr float driveNormalised (double percent) { return (float) (percent / 100.0); }
constexpr float gainNormalised (double dB) { return (float) ((dB + 24.0) / 48.0); } // the in and out faders
constexpr float valueTolerance = 2.0e-3f;
// A sine peaking 4 dB above the default ceiling of 0 dB.
constexpr float loudInput = 1.6f;

// Screen pixels for a distance in editor units.
int pixels (const EditorSession& s, double units) { return juce::roundToInt (units * s.map().scale()); }

bool stateIs (EditorSession& s, const char* attribute, const juce::String& expected, int timeoutMs = 3000)
{
    return s.waitUntil ([&] { return s.stateAttribute (attribute) == expected; }, timeoutMs);
}

bool valueNear (EditorSession& s, const char* id, float expected, int timeoutMs = 3000)
{
    return s.waitUntil ([&] { return std::abs (s.value (id) - expected) < valueTolerance; }, timeoutMs);
}

// The A shortcut, pressed now, switches to the other slot.
bool theAKeySwitchesTheSlot (EditorSession& s)
{
    const auto otherSlot = s.stateAttribute ("isStateA") == "1" ? "0" : "1";
    s.key ("a");
    return stateIs (s, "isStateA", otherSlot, 1000);
}

// The X window of the host's window that holds the editor; 0 when none.
unsigned long hostsWindowOf (EditorSession& s)
{
    auto* peer = s.getWindow().getWindow().getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0u;
}

// Waits until a part of the editor shows something else than `before` (a menu,
// a dialog, a browser that opened), then until the editor stands still.
bool waitForChange (EditorSession& s, Box area, const juce::Image& before, double fraction = 0.2, int timeoutMs = 3000)
{
    return s.waitUntil ([&] { return changedFraction (before, s.grab (area)) > fraction; }, timeoutMs) && s.waitUntilStill();
}

// A quiet, settled editor with the pointer off it: the starting point of a picture.
void settle (EditorSession& s)
{
    s.audio().setLevel (0.0f);
    s.moveAway();
    s.waitUntilStill();
}

void openBrowser (EditorSession& s)
{
    settle (s);
    const auto before = s.grab (Browser::row (0));
    s.click (TopBar::presetDisplay);
    ASSERT_TRUE (waitForChange (s, Browser::row (0), before, 0.1)) << "the browser did not open";
}

void clickBrowserRow (EditorSession& s, int row)
{
    s.click (Browser::row (row));
    s.waitUntilStill();
}

juce::String sizeSetting()
{
    if (const auto xml = juce::parseXML (sizeSettingsFile()))
        for (auto* v : xml->getChildWithTagNameIterator ("VALUE"))
            if (v->getStringAttribute ("name") == "percent")
                return v->getStringAttribute ("val");
    return {};
}

// The picture of the editor without its meters, scaled to the base size.
juce::Image basePicture (EditorSession& s)
{
    auto image = s.grabEditor();
    if (! image.isValid())
        return {};
    image = image.rescaled (EditorGeometry::width, EditorGeometry::height, juce::Graphics::highResamplingQuality);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    const EditorMap local { image.getBounds() };
    g.fillRect (local.area (EditorGeometry::grMeter));
    g.fillRect (local.area (EditorGeometry::peakMeter));
    return image;
}

// Opens the A/B menu of slot A with a right-click and clicks one of its entries.
void chooseSlotMenuEntry (EditorSession& s, SlotMenu::Entry entry)
{
    settle (s);
    // Into this instance's window first, as a user does: a menu opened with
    // the first click into an unfocused LV2 window closes again when the
    // window takes the focus (seen under Xvfb without a window manager).
    s.click (StoryLayout::inertSpot);
    s.waitUntilStill();
    const auto before = s.grabEditor();
    juce::Rectangle<int> menu;
    // On a busy machine the window's focus can still be settling after that
    // click: the host's window takes it back, and the menu closes as it would
    // on going to another program. A user opens it again; the story does so once.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        s.click (TopBar::slotA, 3);
        ASSERT_TRUE (s.waitUntil ([&] {
            menu = changedAreaBelowTopBar (s.map(), before, s.grabEditor());
            return menu.getHeight() >= SlotMenu::height / 2;
        })) << "the slot menu did not open";
        s.waitUntilStill();
        menu = changedAreaBelowTopBar (s.map(), before, s.grabEditor());
        if (menu.getHeight() >= SlotMenu::height / 2)
            break;
    }

    // The menu's part above the top bar's bottom edge is hidden in the changed
    // area; its bottom and its width are not.
    EXPECT_NEAR (menu.getWidth(), SlotMenu::width, 4);
    const auto menuTop = menu.getBottom() - SlotMenu::height;
    s.click (menu.getCentreX(), menuTop + SlotMenu::entryHeight * ((int) entry + 0.5));
    // Closed when the place it covered looks as before (the entry's action may
    // change the rest of the editor).
    const auto covered = EditorMap { before.getBounds() }.area ({ menu.getX(), menu.getY(), menu.getWidth(), menu.getHeight() });
    EXPECT_TRUE (s.waitUntil ([&] { return changedFraction (crop (before, covered), crop (s.grabEditor(), covered)) < 0.05; }))
        << "the slot menu did not close";
}
} // namespace

juce::Rectangle<int> changedAreaBelowTopBar (const EditorMap& map, const juce::Image& before, const juce::Image& after)
{
    if (! before.isValid() || before.getBounds() != after.getBounds())
        return {};
    const EditorMap local { before.getBounds() };
    // The meters follow the audio and a knob's caption shows its value for a
    // while after a turn: neither is a menu.
    const auto ignored = { local.area (EditorGeometry::grMeter),  local.area (EditorGeometry::peakMeter),
                          local.area (EditorGeometry::inLabel),  local.area (EditorGeometry::outLabel),
                          local.area (EditorGeometry::driveLabel), local.area (EditorGeometry::ceilingLabel),
                          local.area (EditorGeometry::midLabel), local.area (EditorGeometry::sideLabel),
                          local.area (EditorGeometry::hpfCaption), local.area (EditorGeometry::lpfCaption) };
    const int top = local.point (0, TopBar::strip.bottom() + 1).y;

    juce::Rectangle<int> changed;
    const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (after, juce::Image::BitmapData::readOnly);
    for (int y = top; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
        {
            const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
            const auto d = std::abs ((int) p.getRed() - (int) q.getRed()) + std::abs ((int) p.getGreen() - (int) q.getGreen())
                           + std::abs ((int) p.getBlue() - (int) q.getBlue());
            if (d < 60 || std::any_of (ignored.begin(), ignored.end(), [&] (const auto& m) { return m.contains (x, y); }))
                continue;
            changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });
        }
    if (changed.isEmpty())
        return {};
    const auto s = map.scale();
    return { juce::roundToInt (changed.getX() / s), juce::roundToInt (changed.getY() / s),
             juce::roundToInt (changed.getWidth() / s), juce::roundToInt (changed.getHeight() / s) };
}

bool waitForDefaultPreset (EditorSession& s)
{
    return stateIs (s, "presetAPath", "Factory/Default", 5000) && stateIs (s, "dirtyA", "0");
}

void turnTheDriveKnob (EditorSession& s)
{
    auto* drive = s.parameter ("Drive");
    ASSERT_NE (drive, nullptr);
    ASSERT_TRUE (waitForDefaultPreset (s));
    settle (s);

    const auto barBefore = s.grab (TopBar::presetDisplay, 2);
    const auto peakQuiet = s.grab (EditorGeometry::peakMeter);
    const auto grQuiet = s.grab (EditorGeometry::grMeter);
    const auto before = drive->getValue();

    GestureLog log (*drive);
    s.drag (EditorGeometry::driveKnob.centreX(), EditorGeometry::driveKnob.centreY(), 0, -pixels (s, 60));
    if (s.gesturesReachHost())
    {
        ASSERT_TRUE (s.waitUntil ([&] { return log.count (GestureLog::Kind::end) > 0; })) << "no gesture ended";
    }
    else
    {
        ASSERT_TRUE (s.waitUntil ([&] { return drive->getValue() > before + 0.05f; })) << "the drive did not move";
    }
    s.pump (100); // a value arriving late would land outside the gesture

    juce::String why;
    if (s.gesturesReachHost())
    {
        EXPECT_TRUE (log.isOneGesture (why)) << why;
    }
    EXPECT_GT (drive->getValue(), before + 0.05f);

    // The host reads the modified marker in the state it saves; the user sees " *" after the name.
    EXPECT_TRUE (stateIs (s, "dirtyA", "1"));
    EXPECT_TRUE (s.waitUntil ([&] { return changedFraction (barBefore, s.grab (TopBar::presetDisplay, 2)) > 0.01; }))
        << "the preset bar did not change";

    // Audio from the host's audio thread lights the output meter; the part of
    // it above the ceiling (0 dB) that the clipper takes off lights the
    // gain-reduction meter, which shows the reduction the clip stage measures
    // against the ceiling, not the drive's saturation.
    s.audio().setLevel (loudInput);
    EXPECT_TRUE (s.waitUntil ([&] { return meanDifference (peakQuiet, s.grab (EditorGeometry::peakMeter)) > 4.0; }))
        << "the output meter did not react";
    EXPECT_TRUE (s.waitUntil ([&] { return meanDifference (grQuiet, s.grab (EditorGeometry::grMeter)) > 4.0; }))
        << "the gain-reduction meter did not react";
    s.audio().setLevel (0.0f);
    EXPECT_TRUE (s.waitUntil ([&] { return meanDifference (peakQuiet, s.grab (EditorGeometry::peakMeter)) < 2.0; }, 5000))
        << "the output meter did not fall back";
    if (::testing::Test::HasFailure())
        s.keepScreen ("drive");
}

void switchSlotsAAndB (EditorSession& s)
{
    auto* drive = s.parameter ("Drive");
    ASSERT_NE (drive, nullptr);
    ASSERT_TRUE (waitForDefaultPreset (s));
    settle (s);
    const auto defaultDrive = drive->getValue();

    s.drag (EditorGeometry::driveKnob.centreX(), EditorGeometry::driveKnob.centreY(), 0, -pixels (s, 50));
    ASSERT_TRUE (stateIs (s, "dirtyA", "1"));
    const auto driveInA = drive->getValue();
    ASSERT_GT (driveInA, defaultDrive + 0.05f);

    const auto buttonA = s.grab (TopBar::slotA, 4);
    s.click (TopBar::slotB);
    EXPECT_TRUE (stateIs (s, "isStateA", "0"));
    EXPECT_TRUE (valueNear (s, "Drive", defaultDrive)) << "B holds the default preset's drive";
    EXPECT_EQ (s.stateAttribute ("dirtyB"), "0");
    s.moveAway();
    EXPECT_TRUE (s.waitUntil ([&] { return changedFraction (buttonA, s.grab (TopBar::slotA, 4)) > 0.05; }))
        << "the A button still looks selected";

    // The A key makes the other slot active.
    s.key ("a");
    EXPECT_TRUE (stateIs (s, "isStateA", "1"));
    EXPECT_TRUE (valueNear (s, "Drive", driveInA)) << "A kept its turned drive";
    EXPECT_EQ (s.stateAttribute ("dirtyA"), "1");
    if (::testing::Test::HasFailure())
        s.keepScreen ("slots");
}

void loadAPresetFromTheBrowser (EditorSession& s)
{
    ASSERT_TRUE (waitForDefaultPreset (s));
    const auto names = factoryPresetNamesInBrowserOrder();
    ASSERT_GT (names.size(), 1);
    const auto name = names[1];
    const auto* entry = FactoryPresets::findByFileName (name + ".tob");
    ASSERT_NE (entry, nullptr);
    const auto expected = presetFileValues (juce::String::fromUTF8 (entry->data, entry->size));

    openBrowser (s);
    if (::testing::Test::HasFatalFailure())
        return;
    const auto firstRow = s.grab (Browser::row (0));

    // Rows: the FACTORY header, "Default", then the other factory presets.
    clickBrowserRow (s, 2);
    EXPECT_TRUE (stateIs (s, "presetAPath", "Factory/" + name));
    EXPECT_TRUE (stateIs (s, "dirtyA", "0"));
    EXPECT_TRUE (valueNear (s, "Drive", driveNormalised (expected["Drive"].getDoubleValue())));

    if (const auto state = s.state())
    {
        const auto loaded = slotValues (*state, 0);
        EXPECT_EQ (loaded["ClipMode"].getIntValue(), expected["ClipMode"].getIntValue());
        EXPECT_NEAR (loaded["Drive"].getDoubleValue(), expected["Drive"].getDoubleValue(), 0.011);
    }

    s.moveAway();
    EXPECT_TRUE (s.waitUntil ([&] { return changedFraction (firstRow, s.grab (Browser::row (0))) > 0.1; }))
        << "the browser did not close";
    if (::testing::Test::HasFailure())
        s.keepScreen ("browser");
}

void saveFindAndDeleteAUserPreset (EditorSession& s, const juce::String& name)
{
    auto* drive = s.parameter ("Drive");
    ASSERT_NE (drive, nullptr);
    ASSERT_TRUE (waitForDefaultPreset (s));
    const auto file = userPresetFolder().getChildFile (name + ".tob");
    ASSERT_FALSE (file.exists());
    ASSERT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFiles, "*.tob"), 0)
        << "the browser rows below assume no other user preset";

    // Collapse FACTORY: its header, USER, the separator, "Save Preset", "Delete Current Preset".
    openBrowser (s);
    if (::testing::Test::HasFatalFailure())
        return;
    clickBrowserRow (s, 0);
    const auto cardBefore = s.grab (Dialog::presetName);
    clickBrowserRow (s, 3);
    ASSERT_TRUE (waitForChange (s, Dialog::presetName, cardBefore, 0.3)) << "no name dialog";

    s.key ("a", RealInput::ctrl);
    s.typeText (name);
    s.key ("Return");
    EXPECT_TRUE (s.waitUntil ([&] { return file.existsAsFile(); })) << file.getFullPathName();
    s.waitUntilStill(); // the dialog's fade-out: until it ends it takes the mouse
    EXPECT_TRUE (stateIs (s, "presetAPath", "User/" + name));
    EXPECT_TRUE (stateIs (s, "dirtyA", "0"));
    const auto savedDrive = drive->getValue();
    EXPECT_NEAR (presetFileValues (file.loadFileAsString())["Drive"].getDoubleValue(), savedDrive * 100.0, 0.011);

    // Find it in the browser: after a change, its row brings the saved values back.
    s.drag (EditorGeometry::driveKnob.centreX(), EditorGeometry::driveKnob.centreY(), 0, -pixels (s, 40));
    EXPECT_TRUE (stateIs (s, "dirtyA", "1"));
    openBrowser (s);
    if (::testing::Test::HasFatalFailure())
        return;
    clickBrowserRow (s, 2); // FACTORY, USER, the new preset
    EXPECT_TRUE (stateIs (s, "dirtyA", "0"));
    EXPECT_TRUE (valueNear (s, "Drive", savedDrive));
    EXPECT_EQ (s.stateAttribute ("presetAPath"), "User/" + name);

    // Delete it: the browser's last row, then the confirmation's first button.
    openBrowser (s);
    if (::testing::Test::HasFatalFailure())
        return;
    const auto confirmBefore = s.grab (Dialog::shortConfirm);
    clickBrowserRow (s, 5);
    ASSERT_TRUE (waitForChange (s, Dialog::shortConfirm, confirmBefore, 0.3)) << "no delete confirmation";
    s.click (Dialog::button (Dialog::shortConfirm, 0, 2));
    EXPECT_TRUE (s.waitUntil ([&] { return ! file.exists(); })) << "the preset file is still there";
    EXPECT_TRUE (stateIs (s, "presetAPath", "Factory/Default"));
    if (::testing::Test::HasFailure())
        s.keepScreen ("user-preset");
}

void copyASlotIntoAnotherInstance (EditorSession& from, EditorSession& to)
{
    ASSERT_TRUE (waitForDefaultPreset (from));
    ASSERT_TRUE (waitForDefaultPreset (to));
    settle (from);
    from.drag (EditorGeometry::driveKnob.centreX(), EditorGeometry::driveKnob.centreY(), 0, -pixels (from, 70));
    ASSERT_TRUE (stateIs (from, "dirtyA", "1"));
    const auto copiedDrive = from.value ("Drive");
    ASSERT_GT (std::abs (copiedDrive - to.value ("Drive")), 0.05f);

    chooseSlotMenuEntry (from, SlotMenu::copyState);
    if (::testing::Test::HasFatalFailure())
        return;
    chooseSlotMenuEntry (to, SlotMenu::pasteState);
    EXPECT_TRUE (valueNear (to, "Drive", copiedDrive)) << "the pasted slot is live in the other instance";
    EXPECT_TRUE (stateIs (to, "dirtyA", "1")) << "the copy's modified marker came along";
    if (::testing::Test::HasFailure())
    {
        from.keepScreen ("copy-from");
        to.keepScreen ("copy-to");
    }
}

void chooseAnInterfaceSize (EditorSession& s, int percent)
{
    ASSERT_EQ (s.map().percent(), 100);
    settle (s);
    const auto at100 = basePicture (s);

    const auto chooseSize = [&s] (int p) {
        settle (s);
        const auto before = s.grab (SizeMenu::menu);
        // The button does nothing until the host window has confirmed the
        // size the editor opened at (two of the wrapper's 200 ms checks): on a
        // fast machine the first click can come earlier, and a user clicks again.
        bool opened = false;
        for (int attempt = 0; attempt < 2 && ! opened; ++attempt)
        {
            s.click (SizeMenu::button);
            opened = waitForChange (s, SizeMenu::menu, before, 0.3, 1500);
        }
        ASSERT_TRUE (opened) << "the size menu did not open";
        s.click (SizeMenu::row (SizeMenu::rowOf (p)));
    };
    const auto shownAt = [&s] (int p) {
        const juce::Rectangle<int> expected (EditorGeometry::width * p / 100, EditorGeometry::height * p / 100);
        return s.waitUntil ([&] { return s.getWindow().editorScreenBounds().withZeroOrigin() == expected; }, 4000);
    };

    chooseSize (percent);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_TRUE (shownAt (percent)) << s.getWindow().editorScreenBounds().toString();
    EXPECT_TRUE (s.waitUntil ([&] { return sizeSetting() == juce::String (percent); }, 4000)) << "stored: " << sizeSetting();

    // A new editor opens at the chosen size, showing the same editor scaled.
    s.closeEditor();
    ASSERT_TRUE (s.openEditor());
    EXPECT_TRUE (shownAt (percent)) << s.getWindow().editorScreenBounds().toString();
    settle (s);
    EXPECT_LT (meanDifference (at100, basePicture (s)), 12.0) << "the editor at " << percent << " % looks different";

    chooseSize (100);
    EXPECT_TRUE (shownAt (100));
    EXPECT_TRUE (s.waitUntil ([&] { return sizeSetting() == "100"; }, 4000));
    if (::testing::Test::HasFailure())
        s.keepScreen ("size");
}

namespace
{
// With the default preset in place, a double-click on "Drive" opens its value
// entry. Fails (fatally) when "Drive" is missing or the preset never came.
void openDriveValueEntry (EditorSession& s)
{
    ASSERT_NE (s.parameter ("Drive"), nullptr);
    ASSERT_TRUE (waitForDefaultPreset (s));
    settle (s);

    s.doubleClick (EditorGeometry::driveKnob.centreX(), EditorGeometry::driveKnob.centreY());
    s.waitUntilStill();
}
} // namespace

void typeAValueIntoAKnob (EditorSession& s)
{
    openDriveValueEntry (s);
    if (::testing::Test::HasFatalFailure())
        return;
    s.typeText ("75");
    s.key ("Return");
    EXPECT_TRUE (valueNear (s, "Drive", driveNormalised (75.0)));
    if (const auto state = s.state())
    {
        EXPECT_NEAR (slotValues (*state, 0)["Drive"].getDoubleValue(), 75.0, 0.011);
    }
    EXPECT_TRUE (stateIs (s, "dirtyA", "1"));
    if (::testing::Test::HasFailure())
        s.keepScreen ("typed-value");
}

void typeValuesAfterATap (EditorSession& s)
{
    ASSERT_NE (s.parameter ("Drive"), nullptr);
    ASSERT_NE (s.parameter ("Input"), nullptr);
    ASSERT_TRUE (waitForDefaultPreset (s));
    settle (s);

    struct Case
    {
        const char* what;
        Box control;
        const char* id;
        const char* typed;
        float expected;
    };
    const Case cases[] {
        { "the Drive knob", EditorGeometry::driveKnob, "Drive", "42.5", driveNormalised (42.5) },
        { "the in fader", EditorGeometry::inputKnob, "Input", "-6.5", gainNormalised (-6.5) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        s.click (StoryLayout::inertSpot);
        s.input().focusNoWindow();
        s.pump (100);
        s.doubleClick (c.control.centreX(), c.control.centreY()); // each press released at once
        s.waitUntilStill();
        s.typeText (c.typed);
        s.key ("Return");
        EXPECT_TRUE (valueNear (s, c.id, c.expected)) << c.id << " is " << s.value (c.id);
    }
    if (::testing::Test::HasFailure())
        s.keepScreen ("tapped-value");
}

void moveTheKeyboardAwayFromAnEntry (EditorSession& s)
{
    ASSERT_NE (s.parameter ("Drive"), nullptr);
    ASSERT_NE (s.parameter ("Input"), nullptr);
    ASSERT_TRUE (waitForDefaultPreset (s));
    settle (s);
    const auto editor = s.getWindow().editorScreenBounds();
    ForeignWindow anotherProgram ({ editor.getRight() + 20, editor.getY(), 240, 160 });
    ASSERT_TRUE (anotherProgram.isValid());
    const auto hostsWindow = hostsWindowOf (s);
    ASSERT_NE (hostsWindow, 0u);

    struct Case
    {
        const char* what;
        Box control;
        const char* id;
        const char* typed;
        float typedValue;
        bool toTheHost; // else to another program
        int afterMs;    // after the entry opened
    };
    const Case cases[] {
        { "Drive, the host's window at once", EditorGeometry::driveKnob, "Drive", "42", driveNormalised (42.0), true, 0 },
        { "Drive, another program at once", EditorGeometry::driveKnob, "Drive", "57", driveNormalised (57.0), false, 0 },
        { "Drive, another program a second after opening", EditorGeometry::driveKnob, "Drive", "57", driveNormalised (57.0), false, 1000 },
        { "in, the host's window at once", EditorGeometry::inputKnob, "Input", "-6.5", gainNormalised (-6.5), true, 0 },
        { "in, another program at once", EditorGeometry::inputKnob, "Input", "-7.5", gainNormalised (-7.5), false, 0 },
        { "in, another program a second after opening", EditorGeometry::inputKnob, "Input", "-7.5", gainNormalised (-7.5), false, 1000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        s.click (StoryLayout::inertSpot);
        const auto before = s.value (c.id);
        s.doubleClick (c.control.centreX(), c.control.centreY()); // each press released at once
        if (c.afterMs > 0)
            s.pump (c.afterMs);
        const auto keysBefore = anotherProgram.keysReceived();
        const auto target = c.toTheHost ? hostsWindow : anotherProgram.window();
        s.input().focusWindow (target);
        s.pump (200);
        s.typeText (c.typed);
        s.key ("Return");

        if (c.toTheHost)
        {
            EXPECT_TRUE (valueNear (s, c.id, c.typedValue)) << c.id << " is " << s.value (c.id);
            continue;
        }
        s.pump (200);
        EXPECT_NEAR (s.value (c.id), before, valueTolerance) << "the typing reached the entry";
        EXPECT_EQ (s.input().focusedWindow(), target) << "the keyboard did not stay where it went";
        EXPECT_GT (anotherProgram.keysReceived(), keysBefore) << "the other program got none of the typing";

        s.input().focusWindow (s.input().windowUnderPointer());
        s.pump (200);
        s.typeText ("7");
        s.key ("Return");
        s.pump (200);
        EXPECT_NEAR (s.value (c.id), before, valueTolerance) << "the entry was still open";
    }
    if (::testing::Test::HasFailure())
        s.keepScreen ("keyboard-moved");
}

void comeBackToTheWindowAfterAnEntryEnded (EditorSession& s)
{
    ASSERT_TRUE (waitForDefaultPreset (s));
    settle (s);
    const auto editor = s.getWindow().editorScreenBounds();
    ForeignWindow anotherProgram ({ editor.getRight() + 20, editor.getY(), 240, 160 });
    ASSERT_TRUE (anotherProgram.isValid());

    struct Case
    {
        const char* what;
        Box control;
    };
    const Case cases[] { { "Drive", EditorGeometry::driveKnob }, { "in", EditorGeometry::inputKnob } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        s.click (StoryLayout::inertSpot);
        s.doubleClick (c.control.centreX(), c.control.centreY());
        s.waitUntilStill();
        const auto keysBefore = anotherProgram.keysReceived();
        const auto editorsWindow = s.input().windowUnderPointer();
        s.input().focusWindow (anotherProgram.window());
        s.pump (200);
        s.typeText ("5");
        ASSERT_TRUE (s.waitUntil ([&] { return anotherProgram.keysReceived() > keysBefore; }, 1000))
            << "the other program got none of the typing";

        s.input().focusWindow (editorsWindow);
        s.pump (200);
        EXPECT_TRUE (theAKeySwitchesTheSlot (s)) << "A did not switch the slot";
    }
    if (::testing::Test::HasFailure())
        s.keepScreen ("back-after-entry");
}

namespace
{
// The slot switched from what it was (`wasA`, "1" or "0") by a key already typed.
bool slotSwitchedFrom (EditorSession& s, const juce::String& wasA)
{
    return stateIs (s, "isStateA", wasA == "1" ? "0" : "1", 1000);
}

// Back to slot A on the default preset with its default values, as each case starts.
void backToTheDefaultInSlotA (EditorSession& s)
{
    if (s.stateAttribute ("isStateA") != "1")
        s.click (TopBar::slotA);
    if (s.stateAttribute ("presetAPath") != "Factory/Default")
        s.click (TopBar::prevPreset);
    for (const auto* id : { "Drive", "Input" })
        if (auto* p = s.parameter (id))
            p->setValueNotifyingHost (p->getDefaultValue());
    s.click (StoryLayout::inertSpot);
    s.waitUntilStill();
}
} // namespace

void pressElsewhereDuringAnEntry (EditorSession& s)
{
    ASSERT_NE (s.parameter ("Drive"), nullptr);
    ASSERT_NE (s.parameter ("Input"), nullptr);
    ASSERT_TRUE (waitForDefaultPreset (s));
    settle (s);
    // Where jalv.gtk3 keeps the keyboard: its toolkit's 1 x 1 focus window, of
    // another client, inside the window that holds the editor.
    const ForeignWindow toolkitFocus ({ 0, 0, 1, 1 }, hostsWindowOf (s));
    ASSERT_TRUE (toolkitFocus.isValid());

    struct Entry
    {
        const char* what;
        Box control;
        const char* id;
        const char* typed;
        float typedValue;
    };
    const Entry entries[] { { "Drive", EditorGeometry::driveKnob, "Drive", "41", driveNormalised (41.0) },
                            { "in", EditorGeometry::inputKnob, "Input", "-5.5", gainNormalised (-5.5) } };
    enum class Act
    {
        dragUp,
        wheel,
        click,
        tab
    };
    enum class Then
    {
        unchanged, // and slot A still active
        moved,
        slotB,
        nextPreset,
        typedValue
    };
    struct Case
    {
        const char* what;
        Act act;
        std::function<juce::Point<double> (Box control)> where; // editor units
        Then then;
    };
    const auto edge = [] (Box c) { return juce::Point<double> (c.centreX(), c.y + 6.0); };
    const auto at = [] (Box b) { return [b] (Box) { return juce::Point<double> (b.centreX(), b.centreY()); }; };
    const Case cases[] {
        { "a press on the same control outside the field, dragged up", Act::dragUp, edge, Then::moved },
        { "the wheel over the same control, outside the field", Act::wheel, edge, Then::moved },
        { "B clicked", Act::click, at (TopBar::slotB), Then::slotB },
        { "> clicked", Act::click, at (TopBar::nextPreset), Then::nextPreset },
        { "a click on an empty spot", Act::click, at (StoryLayout::inertSpot), Then::unchanged },
        { "Tab", Act::tab, {}, Then::typedValue },
    };

    for (const auto& e : entries)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (e.what) + ", " + c.what);
            backToTheDefaultInSlotA (s);
            const auto before = s.value (e.id);
            s.doubleClick (e.control.centreX(), e.control.centreY()); // each press released at once
            s.waitUntilStill();
            s.typeText (e.typed);

            if (c.act == Act::tab)
            {
                s.key ("Tab");
            }
            else
            {
                const auto p = c.where (e.control);
                s.moveTo (p.x, p.y);
                if (c.act == Act::wheel)
                {
                    s.input().wheel (-2);
                }
                else
                {
                    // As in jalv.gtk3: the host takes the keyboard into its
                    // focus window just before the press arrives (the window
                    // manager focuses the host's window on the click), so the
                    // press need not move the plug-in's own keyboard focus.
                    s.input().focusWindow (toolkitFocus.window());
                    s.input().press();
                    if (c.act == Act::dragUp)
                        for (int i = 1; i <= 6; ++i)
                        {
                            s.pump (15);
                            s.input().moveTo (s.map().point (p.x, p.y) - juce::Point<int> (0, pixels (s, 5.0 * i)));
                        }
                    s.input().release();
                    s.input().focusWindow (s.input().windowUnderPointer());
                }
            }
            s.pump (200);

            const auto after = s.value (e.id);
            switch (c.then)
            {
                case Then::unchanged:
                    EXPECT_NEAR (after, before, valueTolerance);
                    EXPECT_EQ (s.stateAttribute ("isStateA"), "1");
                    break;
                case Then::moved:
                    EXPECT_GT (std::abs (after - before), valueTolerance) << "the press did not act";
                    EXPECT_GT (std::abs (after - e.typedValue), valueTolerance) << "the typed value was taken";
                    break;
                case Then::slotB:
                    EXPECT_TRUE (stateIs (s, "isStateA", "0")) << "B was not switched to";
                    EXPECT_NEAR (after, before, valueTolerance) << "the typed value went into B";
                    break;
                case Then::nextPreset:
                    EXPECT_TRUE (s.waitUntil ([&] { return s.stateAttribute ("presetAPath") != "Factory/Default"; }))
                        << "the next preset did not load";
                    EXPECT_GT (std::abs (after - e.typedValue), valueTolerance) << "the typed value went into the preset";
                    break;
                case Then::typedValue:
                    EXPECT_TRUE (valueNear (s, e.id, e.typedValue)) << e.id << " is " << s.value (e.id);
                    break;
            }

            // Nothing typed now reaches a field, and the shortcuts act at once.
            const auto settled = s.value (e.id);
            s.typeText ("7");
            s.key ("Return");
            s.pump (100);
            EXPECT_NEAR (s.value (e.id), settled, valueTolerance) << "the typing reached an entry";
            EXPECT_TRUE (theAKeySwitchesTheSlot (s)) << "A did not switch the slot";
        }
    }
    if (::testing::Test::HasFailure())
        s.keepScreen ("press-elsewhere");
}

void pressAShortcutRightAfterAnEntryOrADialog (EditorSession& s)
{
    ASSERT_TRUE (waitForDefaultPreset (s));
    settle (s);

    // Entries: the value typed, the closing key and a shortcut sent together.
    struct Entry
    {
        const char* what;
        Box control;
        const char* closingKey;
    };
    const Entry entries[] { { "Drive, Return", EditorGeometry::driveKnob, "Return" },
                            { "Drive, Escape", EditorGeometry::driveKnob, "Escape" },
                            { "in, Return", EditorGeometry::inputKnob, "Return" },
                            { "in, Escape", EditorGeometry::inputKnob, "Escape" },
                            { "out, Return", EditorGeometry::outputKnob, "Return" },
                            { "out, Escape", EditorGeometry::outputKnob, "Escape" } };
    for (const auto& c : entries)
    {
        SCOPED_TRACE (c.what);
        s.click (StoryLayout::inertSpot);
        s.doubleClick (c.control.centreX(), c.control.centreY());
        s.waitUntilStill();
        const auto wasA = s.stateAttribute ("isStateA");
        s.input().typeText ("3");
        s.input().key (c.closingKey);
        s.input().key ("a");
        EXPECT_TRUE (slotSwitchedFrom (s, wasA)) << "A did not switch the slot";
    }

    // The save dialog, closed by Return, SAVE or CANCEL, and a shortcut at once.
    const auto name = "Quick " + juce::String (juce::Random::getSystemRandom().nextInt (100000));
    struct Closing
    {
        const char* what;
        int button; // SAVE 0, CANCEL 1, -1 for Return
        bool saves;
    };
    const Closing closings[] { { "CANCEL", 1, false }, { "Return", -1, true }, { "SAVE", 0, true } };
    const auto saveRow = 3; // FACTORY and USER folded, the separator, "Save Preset"
    bool folded = false;
    int saved = 0;
    for (const auto& c : closings)
    {
        SCOPED_TRACE (juce::String ("the save dialog, ") + c.what);
        openBrowser (s);
        if (::testing::Test::HasFatalFailure())
            return;
        if (! folded)
        {
            clickBrowserRow (s, 0);
            clickBrowserRow (s, 1);
            folded = true;
        }
        const auto cardBefore = s.grab (Dialog::presetName);
        clickBrowserRow (s, saveRow);
        ASSERT_TRUE (waitForChange (s, Dialog::presetName, cardBefore, 0.3)) << "no name dialog";
        const auto thisName = name + " " + juce::String (saved);
        s.key ("a", RealInput::ctrl);
        s.typeText (thisName);

        const auto wasA = s.stateAttribute ("isStateA");
        if (c.button < 0)
        {
            s.input().key ("Return");
        }
        else
        {
            s.input().moveTo (s.map().point (Dialog::button (Dialog::presetName, c.button, 2).centreX(),
                                             Dialog::button (Dialog::presetName, c.button, 2).centreY()));
            s.pump (30);
            s.input().press();
            s.input().release();
        }
        s.input().key ("a");
        EXPECT_TRUE (slotSwitchedFrom (s, wasA)) << "A did not switch the slot";
        const auto file = userPresetFolder().getChildFile (thisName + ".tob");
        EXPECT_EQ (s.waitUntil ([&] { return file.existsAsFile(); }, c.saves ? 3000 : 300), c.saves);
        if (c.saves)
            ++saved;
        s.waitUntilStill();
    }
    if (::testing::Test::HasFailure())
        s.keepScreen ("shortcut-after-entry");
}

void doubleClickTheClipModeSlider (EditorSession& s)
{
    auto* clipMode = s.parameter ("ClipMode");
    ASSERT_NE (clipMode, nullptr);
    ASSERT_TRUE (waitForDefaultPreset (s));
    const float tube = 2.0f / 9.0f; // ten modes, "TUBE" the third
    clipMode->setValueNotifyingHost (tube);
    ASSERT_TRUE (valueNear (s, "ClipMode", tube));
    settle (s);

    // On the thumb's far side of the track, as a user aims at the slider.
    const auto& slider = EditorGeometry::clipModeSlider;
    s.doubleClick (slider.x + slider.w * 0.75, slider.centreY());
    s.waitUntilStill();
    EXPECT_TRUE (valueNear (s, "ClipMode", 0.0f)) << "ClipMode " << s.value ("ClipMode");

    s.typeText ("4");
    s.key ("Return");
    s.pump (200);
    EXPECT_TRUE (valueNear (s, "ClipMode", 0.0f, 200)) << "typing after the double-click changed the mode";
    if (::testing::Test::HasFailure())
        s.keepScreen ("clip-mode-double-click");
}

void typeAValueAsOneGesture (EditorSession& s)
{
    openDriveValueEntry (s);
    if (::testing::Test::HasFatalFailure())
        return;
    auto* drive = s.parameter ("Drive");
    GestureLog log (*drive); // the double-click's own press and release may make empty gestures
    s.typeText ("75");
    s.key ("Return");
    ASSERT_TRUE (valueNear (s, "Drive", driveNormalised (75.0)));
    s.pump (100);
    juce::String why;
    EXPECT_TRUE (log.isOneGesture (why)) << why;
}

void openAndCloseWhileAudioPlays (EditorSession& s, int times)
{
    s.audio().setLevel (0.5f);
    s.audio().takeOutputPeak();
    for (int i = 0; i < times; ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_TRUE (s.openEditor());
        const auto played = s.audio().getBlocksPlayed();
        s.closeEditor();
        EXPECT_TRUE (s.waitUntil ([&] { return s.audio().getBlocksPlayed() > played + 2; }));
    }
    EXPECT_TRUE (s.audio().allOutputFinite());
    EXPECT_GT (s.audio().takeOutputPeak(), 0.05f) << "the plug-in kept playing";
    s.audio().setLevel (0.0f);
}
} // namespace e2e::Stories
