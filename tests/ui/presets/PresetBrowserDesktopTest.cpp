// The preset browser and the A/B menu in a real window on the X server, with
// the mouse delivered through the window's peer: opening from the preset
// display, a row click loading its preset, hover, wheel, folders during the
// fade, closing and the pictures of both menus over the editor's background.
#include "PresetUiTestSupport.h"

#include "ui/kit/KitTestSupport.h"
#include "ui/presets/HoverListBox.h"
#include "ui/presets/PresetBrowserController.h"
#include "ui/presets/PresetBrowserModel.h"
#include "ui/presets/PresetCalloutContent.h"
#include "ui/presets/PresetUiMetrics.h"
#include "ui/presets/SlotMenuController.h"
#include "ui/presets/TobStateMenu.h"

using namespace preset_test;
using kit_test::savePngIfAsked;

namespace
{
// Sends synthetic mouse events through a real window's peer and then runs the message loop until
// fades and deferred deletions are done. A test opens the browser with openByClick or straight
// through host().ui, finds a row by key or index, turns it into host coordinates and clicks there.
// Results are read from the processor's slot, the call-out box and the menuHoverLock property of
// the three bar buttons. Closing has two stages: isOpen() turns false at once, while the modal box
// goes later, so tests that need it gone pump until the modal count is zero.
class BrowserDesktop : public PresetUiFixture
{
protected:
    void SetUp() override
    {
        writePreset (config, "Bass/Deep", param ("Drive", "11"));
        writePreset (config, "User/Mine", param ("Drive", "22"));
        window = std::make_unique<ui_test::DesktopWindow> (host());
        // Focus is the sign that a real window exists. A skip here leaves out the test body, but
        // TearDown still runs.
        if (! window->hasFocus())
            GTEST_SKIP() << "no X server";
    }

    void TearDown() override
    {
        // The window was built around host(), so it goes before the base class cleans up.
        // Resetting it twice is harmless, and one test already drops it itself.
        window.reset();
        PresetUiFixture::TearDown();
    }

    PresetBrowserController& browser() { return host().ui->getBrowser(); }
    PresetCalloutContent* content() { return browser().getContent(); }

    // Waits for the end of the fade as well as for the content; the null check comes first because
    // there may be no call-out box yet.
    bool openByClick()
    {
        window->click (host().centreOf (host().display));
        return ui_test::pumpUntil ([&] { return content() != nullptr && browser().getCallOutBox()->getAlpha() >= 1.0f; });
    }

    // Centre of a visible row in the host's coordinates.
    juce::Point<float> rowCentre (int row)
    {
        auto& list = content()->getListBox();
        // Scrolling comes before the position is read, since getRowPosition with true takes the
        // scroll offset into account. The call can therefore move the list's view.
        list.scrollToEnsureRowIsOnscreen (row);
        const auto r = list.getRowPosition (row, true);
        return host().getLocalArea (&list, r).getCentre().toFloat();
    }

    // Looks through the visible rows, so a preset in a collapsed folder gives -1 and an index is
    // valid only until a folder is toggled.
    int rowOf (const juce::String& key)
    {
        const auto& rows = content()->getVisibleRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == key)
                return (int) i;
        return -1;
    }

    void move (juce::Point<float> pos) { window->press (pos, false); }

    std::unique_ptr<ui_test::DesktopWindow> window;
};

juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST_F (BrowserDesktop, AClickOnTheDisplayOpensItUnderTheBarAndARowLoadsItsPreset)
{
    ASSERT_TRUE (openByClick());
    auto* box = browser().getCallOutBox();
    ASSERT_NE (box, nullptr);
    // 172 plus half of 344 is 344, the box's horizontal centre; the picture test samples its pixel
    // on that column.
    EXPECT_EQ (box->getPosition(), juce::Point<int> (172, 55));
    EXPECT_EQ (box->getWidth(), 344);
    // This is the upper limit, so the test relies on a list long enough to fill it; fewer rows
    // give a lower box.
    EXPECT_EQ (box->getHeight(), PresetUiMetrics::maxListHeight + PresetUiMetrics::panelPadding);
    // A property that was never set reads as false, so this proves that opening set it on each
    // button.
    for (auto* b : { &host().prev, &host().display, &host().next })
        EXPECT_TRUE ((bool) b->getProperties()["menuHoverLock"]);

    const int row = rowOf ("Bass/Deep");
    ASSERT_GE (row, 0);
    window->click (rowCentre (row));

    EXPECT_EQ (p().getSlotPresetKey (0), "Bass/Deep");
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 11.0f);
    EXPECT_FALSE (browser().isOpen());
    ASSERT_TRUE (ui_test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    for (auto* b : { &host().prev, &host().display, &host().next })
        EXPECT_FALSE ((bool) b->getProperties()["menuHoverLock"]);
    host().ui->updatePresetNameDisplay();
    EXPECT_EQ (host().display.getButtonText(), " Deep ");
}

TEST_F (BrowserDesktop, TheDisplayStaysShutJustAfterItClosedTheBrowser)
{
    host().clockMs = 0xFFFFFF80u; // the counter wraps during the guard
    host().ui->togglePresetCallout();
    ASSERT_TRUE (browser().isOpen());

    host().ui->togglePresetCallout();
    EXPECT_FALSE (browser().isOpen());

    // The start value is 128 below 2^32, so after 219 ms the counter stands at 91. Only an
    // unsigned difference still gives 219.
    host().clockMs += 219;
    host().ui->togglePresetCallout();
    EXPECT_FALSE (browser().isOpen());
    host().ui->showPresetCalloutMenu();
    EXPECT_FALSE (browser().isOpen()) << "the keyboard command waits too";

    // At 220 ms the guard is over. The two refused attempts at 219 ms did not start it again.
    host().clockMs += 1;
    host().ui->togglePresetCallout();
    EXPECT_TRUE (browser().isOpen());
}

TEST_F (BrowserDesktop, HoverFollowsTheMouseOverTheRows)
{
    ASSERT_TRUE (openByClick());
    auto& list = content()->getListBox();

    move (rowCentre (2));
    EXPECT_EQ (list.getHoverRow(), 2);
    move (rowCentre (3));
    EXPECT_EQ (list.getHoverRow(), 3);

    // Leaving the list clears it.
    move ({ 700.0f, 450.0f });
    // x = 700 lies right of the box, which ends at 172 + 344 = 516.
    EXPECT_EQ (list.getHoverRow(), -1);
}

TEST_F (BrowserDesktop, OneWheelStepScrollsLikeAPlainList)
{
    ASSERT_TRUE (openByClick());
    auto& list = content()->getListBox();
    // Opening may scroll to the current preset, so this list is put at the top, where the plain
    // one starts.
    list.getViewport()->setViewPosition (0, 0);

    // The same rows in an ordinary list box of the same size.
    struct Model : juce::ListBoxModel
    {
        int rows = 0;
        int getNumRows() override { return rows; }
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    } model;
    // Equal row count, row height and bounds give both lists the same scroll range; only then can
    // their offsets be compared.
    model.rows = list.getModel()->getNumRows();
    juce::ListBox plain ("plain", &model);
    plain.setRowHeight (PresetUiMetrics::rowHeight);
    plain.setBounds (list.getBounds());
    plain.updateContent();

    juce::MouseWheelDetails wheel { 0.0f, -0.25f, false, false, false };
    auto* peer = window->peer();
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, rowCentre (1), juce::Time::currentTimeMillis(), wheel);
    ui_test::pumpUntil ([] { return false; }, 100); // scroll bars tell their viewport asynchronously
    const int scrolled = list.getViewport()->getViewPositionY();

    // The plain list is in no window, so its wheel event is built by hand and given to a row, from
    // where it passes up to the viewport.
    auto* plainRow = plain.getViewport()->getViewedComponent()->getChildComponent (1);
    ASSERT_NE (plainRow, nullptr);
    const auto e = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, {}, 0.0f, 0.0f,
                                     0.0f, 0.0f, 0.0f, plainRow, plainRow, juce::Time::getCurrentTime(), { 10.0f, 10.0f },
                                     juce::Time::getCurrentTime(), 0, false);
    plainRow->mouseWheelMove (e, wheel);
    ui_test::pumpUntil ([] { return false; }, 100);
    // Without this check two lists that never moved would also be equal.
    EXPECT_GT (scrolled, 0);
    EXPECT_EQ (scrolled, plain.getViewport()->getViewPositionY());
}

TEST_F (BrowserDesktop, AFolderClickedWhileTheBrowserFadesInKeepsItsNewHeight)
{
    // openByClick is not used here because it waits for the fade to end, and the second click has
    // to land during it.
    window->click (host().centreOf (host().display));
    ASSERT_NE (content(), nullptr);
    auto* box = browser().getCallOutBox();
    ASSERT_LT (box->getAlpha(), 1.0f);
    // JUCE's animator holds its own final bounds for a component, so a fade begun at the full
    // height could restore that height at its end.
    ASSERT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (box));
    const auto topLeft = box->getPosition();

    window->click (rowCentre (0)); // FACTORY
    const auto collapsedRows = content()->getVisibleRows().size();
    const int collapsed = PresetBrowserModel::contentHeightFor ((int) collapsedRows);
    EXPECT_EQ (box->getHeight(), collapsed);

    ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! juce::Desktop::getInstance().getAnimator().isAnimating (box); }));
    ui_test::pumpUntil ([] { return false; }, 50);
    EXPECT_FLOAT_EQ (box->getAlpha(), 1.0f);
    EXPECT_EQ (box->getHeight(), collapsed);
    EXPECT_EQ (content()->getHeight(), collapsed);
    EXPECT_EQ (box->getPosition(), topLeft);
    EXPECT_FALSE (host().ui->getBrowser().getFolderExpansion()->at ("Factory"));

    // Open again: still collapsed, and a second click restores it.
    host().ui->dismissPresetCallout();
    host().clockMs = 0;
    ASSERT_TRUE (openByClick());
    // The new content starts from the expansion map that the controller still holds.
    EXPECT_EQ (content()->getVisibleRows().size(), collapsedRows);
    window->click (rowCentre (0));
    EXPECT_GT (content()->getVisibleRows().size(), collapsedRows);
}

TEST_F (BrowserDesktop, AClickOutsideClosesItAndReleasesTheBar)
{
    ASSERT_TRUE (openByClick());
    window->click ({ 700.0f, 450.0f });
    EXPECT_FALSE (browser().isOpen());
    ASSERT_TRUE (ui_test::pumpUntil ([&] {
        return ! (bool) host().display.getProperties()["menuHoverLock"]
               && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
    }));
    for (auto* b : { &host().prev, &host().display, &host().next })
        EXPECT_FALSE ((bool) b->getProperties()["menuHoverLock"]);
    EXPECT_EQ (p().getSlotPresetKey (0), "") << "nothing loaded";

    // The next click on the display opens it again at once (no guard after an outside click).
    ASSERT_TRUE (openByClick());
}

TEST_F (BrowserDesktop, ABoxHiddenButNotYetDeletedNeverReachesAGoneEditor)
{
    ASSERT_TRUE (openByClick());
    // A SafePointer turns null when its component is deleted, so the test can watch the box
    // without owning it.
    juce::Component::SafePointer<juce::CallOutBox> box (browser().getCallOutBox());

    // A click elsewhere: JUCE hides the box now and deletes it later.
    window->click ({ 700.0f, 450.0f });
    ASSERT_NE (box.getComponent(), nullptr);
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (browser().isOpen());

    // The editor goes first; the box's deletion afterwards calls nobody.
    window.reset();
    // The window goes before the host it shows, and both go while the hidden box still waits for
    // its deletion.
    barHost.reset();
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return box.getComponent() == nullptr; }));
}

TEST_F (BrowserDesktop, ThePicturesOfBothMenusOverTheBackground)
{
    writePreset (config, "User/A Rather Long Preset Name That Will Not Fit In The Row", param ("Drive", "5"));
    host().ui->rebuildPresetList();
    ASSERT_TRUE (host().ui->loadPresetByName ("User/Mine"));
    ASSERT_TRUE (openByClick());
    move (rowCentre (rowOf ("Bass/Deep")));
    ui_test::pumpUntil ([] { return false; }, 300);

    const auto browserShot = snapshotOf (host());
    EXPECT_EQ (browserShot.getWidth(), 752);
    // The panel is drawn: its centre is neither the background nor empty.
    const auto inside = browserShot.getPixelAt (344, 200);
    EXPECT_GT (inside.getAlpha(), 0);
    savePngIfAsked (browserShot, "preset-browser");

    host().ui->dismissPresetCallout();
    ui_test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });

    // Right-click on "B".
    auto& slotMenu = host().ui->getSlotMenu();
    const auto b = host().centreOf (host().slotB);
    const auto mods = juce::ModifierKeys().withFlags (juce::ModifierKeys::rightButtonModifier);
    // The native event handler would normally update this global; an event passed straight to the
    // peer leaves that to the test.
    juce::ModifierKeys::currentModifiers = mods;
    window->peer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, b, mods, 1.0f, 0.0f,
                                      juce::Time::currentTimeMillis());
    window->press (b, false);
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return slotMenu.getMenu() != nullptr && slotMenu.getCallOutBox()->getAlpha() >= 1.0f; }));

    auto* menu = slotMenu.getMenu();
    const char* texts[] = { "Copy B to A", "Copy state", "Paste state", "Reset to default" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (menu->getEntry (i).getButtonText(), texts[i]);
        // Entries are stacked without gaps: the fourth starts at 32 * 3 = 96.
        EXPECT_EQ (menu->getEntry (i).getBounds(), juce::Rectangle<int> (0, 32 * i, 160, 32));
    }
    EXPECT_FALSE (menu->getEntry (2).isEnabled()) << "nothing to paste yet";
    EXPECT_EQ (menu->getBounds().getWidth(), 160);

    // Entry bounds are relative to the menu, so the menu is the source of the conversion to host
    // coordinates.
    move (host().getLocalArea (menu, menu->getEntry (1).getBounds()).getCentre().toFloat());
    ui_test::pumpUntil ([] { return false; }, 300);
    const auto menuShot = snapshotOf (host());
    savePngIfAsked (menuShot, "ab-slot-menu");

    // "Copy B to A": A flashes, the menu fades and goes.
    window->click (host().getLocalArea (menu, menu->getEntry (0).getBounds()).getCentre().toFloat());
    // The flash and isOpen() react within the click; only the removal of the modal box needs the
    // message loop.
    EXPECT_TRUE (host().slotFlash.isVisible());
    EXPECT_EQ (host().slotFlash.getBounds(), host().slotA.getBounds());
    EXPECT_FALSE (slotMenu.isOpen());
    ASSERT_TRUE (ui_test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
}
