// The size menu on a surface in a desktop window (every size fits on the test
// display) with a clock that only the test moves: building, states, closing
// paths, row clicks, and how its parts paint.
#include <gtest/gtest.h>

#include "RescaleTestSupport.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/rescale/Menu.h"
#include "ui/rescale/MenuBox.h"

using namespace rescale_test;
using tobRescale::Surface;
using State = tobRescale::MenuFade::State;

namespace
{
// A bare surface without the Editor around it. The size callback captures `this`, so a rig must
// stay where it was built.
struct SurfaceRig
{
    TempFolder folder;
    ManualClock clock;
    std::unique_ptr<DummyProcessor> processor = makeProcessor();
    std::vector<tobRescale::Size> asked;
    juce::Component window;
    std::unique_ptr<Surface> surface;

    SurfaceRig()
    {
        surface = std::make_unique<Surface> (
            std::make_unique<DummyEditor> (*processor), productName, makeMontserratFont (18.0f),
            [this] (int w, int h) {
                // This plays a host that agrees at once: the request is recorded and the surface
                // resized, while the window keeps its 752 x 480. `surface` is assigned only after
                // the constructor returns, so the callback must not run before then.
                asked.push_back ({ w, h });
                surface->setSize (w, h);
            },
            makeOptions (folder.get(), clock.fn()));
        surface->setSize (contentWidth, contentHeight);
        window.setBounds (40, 40, contentWidth, contentHeight);
        window.addAndMakeVisible (*surface);
        window.addToDesktop (0);
        window.setVisible (true);
    }
    ~SurfaceRig()
    {
        // The surface goes first, while the window that holds it is still on the desktop and the
        // clock and processor it was given still exist.
        surface = nullptr;
        window.removeFromDesktop();
    }

    Surface::MenuBox* box() const { return surface->getMenuBox(); }
    // Needs a menu to exist; an index past the last row throws.
    Surface::Row& row (size_t i) const { return *surface->getMenu()->rows.at (i); }
    void clickButton()
    {
        // triggerClick() only posts the click, so nothing happens until messages are pumped.
        surface->getResizeButton().triggerClick();
        pump (20);
    }
};

TEST (SizeMenu, OpensAboveTheButtonWithARowPerSize)
{
    SurfaceRig rig;
    rig.clickButton();

    // The clock stands still, so the fade cannot advance: the state stays at opening and the alpha
    // at 0 however long messages run.
    ASSERT_EQ (rig.surface->getMenuState(), State::opening);
    auto* box = rig.box();
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (rig.surface->isShowing());
    EXPECT_EQ (box->getParentComponent(), rig.surface->getContent());
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_FLOAT_EQ (box->getAlpha(), 0.0f);
    EXPECT_TRUE (rig.surface->getResizeButton().isMenuOpen());

    const char* names[] = { "75%", "100%", "150%", "200%" };
    ASSERT_EQ (rig.surface->getMenu()->rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        auto& row = rig.row (i);
        EXPECT_EQ (row.getName(), names[i]);
        EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, 4 + 32 * (int) i, 80, 32));
        EXPECT_EQ (row.isFirst, i == 0);
        EXPECT_EQ (row.isLast, i == 3);
        EXPECT_TRUE (row.isEnabled());
        EXPECT_FALSE (row.isCurrent);    // no size has been seen yet
    }
    // The box is exactly the menu: right edge 4 left of the button, bottom 8 above the editor's.
    EXPECT_EQ (rig.surface->getMenu()->getBounds(), juce::Rectangle<int> (0, 0, 80, 136));
    // The height is four rows of 32 plus 4 above and 4 below, 136. The left edge is 716 - 4 - 80 =
    // 632.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (632, 480 - 136 - 8, 80, 136));
    EXPECT_EQ (box->getRight(), rig.surface->getResizeButton().getX() - 4);
}

TEST (SizeMenu, TheBoxStaysAnchoredWhenSomethingMovesIt)
{
    SurfaceRig rig;
    rig.clickButton();
    ASSERT_NE (rig.box(), nullptr);
    const auto anchored = rig.box()->getBounds();
    // No messages are pumped before the check, so the box must go back to its place within this
    // call.
    rig.box()->setBounds (10, 10, 120, 136);
    EXPECT_EQ (rig.box()->getBounds(), anchored);
}

TEST (SizeMenu, TheButtonTogglesAndReopensTheClosingBox)
{
    SurfaceRig rig;
    rig.clickButton();
    auto* first = rig.box();
    ASSERT_NE (first, nullptr);

    rig.clickButton();    // still opening: closes
    EXPECT_EQ (rig.surface->getMenuState(), State::closing);
    EXPECT_FALSE (rig.surface->getResizeButton().isMenuOpen());
    // Both start as true so that the false values below can only come from the box.
    bool clicksOnBox = true, clicksOnRows = true;
    first->getInterceptsMouseClicks (clicksOnBox, clicksOnRows);
    EXPECT_FALSE (clicksOnBox);
    EXPECT_FALSE (clicksOnRows);
    // Passing false asks about the whole modal stack and not just its front component.
    EXPECT_FALSE (first->isCurrentlyModal (false));   // ended by the posted message

    rig.clickButton();    // closing: opens again with the same box
    EXPECT_EQ (rig.surface->getMenuState(), State::opening);
    EXPECT_EQ (rig.box(), first);
    EXPECT_TRUE (first->isCurrentlyModal());
    // Removes the box at once, without a fade. `first` is dangling from here on and must not be
    // used.
    rig.surface->destroyMenu();
    EXPECT_EQ (rig.surface->getMenuState(), State::closed);
    EXPECT_EQ (rig.box(), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (SizeMenu, EscapeAndAClickOutsideClose)
{
    SurfaceRig rig;
    rig.clickButton();
    auto* box = rig.box();
    ASSERT_NE (box, nullptr);

    // A key the box has no use for is reported as not handled and leaves the menu as it was.
    EXPECT_FALSE (box->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (rig.surface->getMenuState(), State::opening);
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (rig.surface->getMenuState(), State::closing);
    // A second Escape while fading changes nothing.
    rig.clock.ms += 100;
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (rig.surface->getMenuState(), State::closing);

    rig.surface->destroyMenu();
    rig.clickButton();
    ASSERT_NE (rig.box(), nullptr);
    // JUCE calls this on a modal component when the user clicks outside it; the test calls it
    // directly.
    rig.box()->inputAttemptWhenModal();
    EXPECT_EQ (rig.surface->getMenuState(), State::closing);
}

TEST (SizeMenu, ChoosingASizeGoesThroughTheSizeProtocol)
{
    SurfaceRig rig;
    rig.clickButton();
    ASSERT_NE (rig.box(), nullptr);
    // Row 2 is the 150% row: 752 x 1.5 = 1128 and 480 x 1.5 = 720.
    rig.row (2).triggerClick();
    pump (20);

    EXPECT_EQ (rig.surface->getMenuState(), State::closing);
    ASSERT_FALSE (rig.asked.empty());
    EXPECT_EQ (rig.asked.back(), (tobRescale::Size { 1128, 720 }));
    EXPECT_EQ (rig.surface->getProtocol().getPending(), 150);
    // Unlike the request made on opening, a size chosen by the user is to be saved.
    EXPECT_TRUE (rig.surface->getProtocol().isSavePending());
    // Nothing is written before the host's window confirms the size.
    EXPECT_FALSE (rig.folder.settingsFile().exists());

    // A row clicked while the menu closes does nothing.
    rig.asked.clear();
    // With the clock standing still the fade never ends, so the row still exists and can be
    // clicked. If it were obeyed, 1504 x 960 would be asked for.
    rig.row (3).triggerClick();
    pump (20);
    EXPECT_TRUE (rig.asked.empty());
    EXPECT_EQ (rig.surface->getProtocol().getPending(), 150);

    // While that request is pending the menu does not open.
    rig.surface->destroyMenu();
    rig.clickButton();
    EXPECT_EQ (rig.surface->getMenuState(), State::closed);
}

TEST (SizeMenu, NothingOpensOverAnotherModalComponent)
{
    SurfaceRig rig;
    juce::Component dialog;
    rig.surface->getContent()->addChildComponent (dialog);
    dialog.enterModalState (false);
    // The posted click reaches the button in spite of the modal dialog, so the surface itself has
    // to decline to open the menu.
    rig.clickButton();
    EXPECT_EQ (rig.surface->getMenuState(), State::closed);
    dialog.exitModalState (0);
}

TEST (SizeMenu, TheMenuGoesAtOnceWhenTheContentChangesSizeOrTheSurfaceCloses)
{
    SurfaceRig rig;
    rig.clickButton();
    // Nothing is pumped between the resize and the checks, so the box and its modal state must be
    // gone when setSize() returns.
    rig.surface->getContent()->setSize (800, 500);
    EXPECT_EQ (rig.surface->getMenuState(), State::closed);
    EXPECT_EQ (rig.box(), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (SizeMenu, ASurfaceClosedWhileTheMenuFadesLeavesNoModalState)
{
    SurfaceRig rig;
    rig.clickButton();
    rig.surface->closeMenu();
    rig.surface = nullptr;    // the posted message still waits
    // Runs the message left over from closing, which now finds its surface gone and must cope with
    // that.
    pump (20);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

//==============================================================================
TEST (SizeMenuLook, ARowShowsTheCurrentSizeWithATickBarAndLightText)
{
    ManualClock clock;
    Surface::Row row (100, makeMontserratFont (18.0f), clock.fn());
    row.setBounds (0, 0, 80, 32);

    const auto plain = renderOnBlack (row);
    // Glyph edges are blended with the background, so the brightest pixel is the one that shows
    // the real text colour. The area starts at x = 20 to leave out the tick bar.
    EXPECT_EQ (brightestIn (plain, { 20, 0, 60, 32 }).getRed(), 0xa0);
    EXPECT_EQ (plain.getPixelAt (11, 16), juce::Colours::black);

    row.isCurrent = true;
    const auto current = renderOnBlack (row);
    // A bar 16 high centred in a row of 32 covers y 8 to 23, so y = 16 hits it and y = 6 misses.
    EXPECT_EQ (current.getPixelAt (11, 16), juce::Colour (0xffd366ac));
    EXPECT_EQ (current.getPixelAt (11, 6), juce::Colours::black);   // 16 high, centred
    EXPECT_EQ (brightestIn (current, { 20, 0, 60, 32 }), juce::Colour (0xfff2f0e9));

    row.setEnabled (false);
    // The row is still marked current, yet disabling must make it darker than even an ordinary
    // row's text.
    EXPECT_LT (brightestIn (renderOnBlack (row), { 20, 0, 60, 32 }).getRed(), 0xa0);
}

TEST (SizeMenuLook, HoverFadesInAFillRoundedOnlyAtTheMenusOuterCorners)
{
    ManualClock clock;
    Surface::Row first (75, makeMontserratFont (18.0f), clock.fn());
    Surface::Row middle (100, makeMontserratFont (18.0f), clock.fn());
    first.isFirst = true;
    for (auto* row : { &first, &middle })
    {
        row->setBounds (0, 0, 80, 32);
        // These rows are not in any window, so the enter handler is called directly.
        row->mouseEnter (mouseEventFor (*row, { 40, 16 }));
    }
    clock.ms += 125;
    // 125 of 250 ms is exactly one half, so comparing floats with == works. Pumping only lets the
    // row notice the new time; the value depends on the manual clock.
    EXPECT_TRUE (pumpUntil ([&] { return first.getHover() == 0.5f; }, 1000));
    clock.ms += 125;
    EXPECT_TRUE (pumpUntil ([&] { return first.getHover() == 1.0f && middle.getHover() == 1.0f; }, 1000));

    const auto top = renderOnBlack (first);
    const auto inner = renderOnBlack (middle);
    EXPECT_EQ (top.getPixelAt (40, 2), juce::Colour (0xff4c4c4c));
    EXPECT_EQ (top.getPixelAt (0, 0), juce::Colours::black);        // rounded top corner
    // `first` is not marked as last, so its lower corners stay square where the next row joins.
    // `middle` has neither mark and is square all round.
    EXPECT_EQ (top.getPixelAt (0, 31), juce::Colour (0xff4c4c4c));  // square bottom corner
    EXPECT_EQ (inner.getPixelAt (0, 0), juce::Colour (0xff4c4c4c));

    middle.mouseExit (mouseEventFor (middle, { 100, 16 }));
    clock.ms += 250;
    EXPECT_TRUE (pumpUntil ([&] { return middle.getHover() == 0.0f; }, 1000));
}

TEST (SizeMenuLook, TheMenuIsARoundedDarkPanel)
{
    Surface::Menu menu;
    menu.setBounds (0, 0, 80, 104);
    // A menu without rows still paints its panel, so only the background is seen here. Two
    // opposite corners stay black because of the rounding.
    const auto image = renderOnBlack (menu);
    EXPECT_EQ (image.getPixelAt (40, 52), juce::Colour (0xff383838));
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (79, 103), juce::Colours::black);
}

TEST (SizeMenuLook, TheIconBrightensWhileTheMenuIsOpen)
{
    ManualClock clock;
    Surface::ResizeButton button (clock.fn());
    button.setBounds (0, 0, 28, 28);
    const auto rest = brightestIn (renderOnBlack (button), { 0, 0, 28, 28 });
    // At rest the icon has 0.72 of full brightness, about 184 of 255. The tolerance of 3 allows
    // for rounding and blending.
    EXPECT_NEAR (rest.getRed(), 0.72 * 255, 3);

    button.setMenuOpen (true);
    clock.ms += 125;
    EXPECT_TRUE (pumpUntil ([&] { return button.getHighlight() == 0.5f; }, 1000));
    clock.ms += 125;
    EXPECT_TRUE (pumpUntil ([&] { return button.getHighlight() == 1.0f; }, 1000));
    EXPECT_EQ (brightestIn (renderOnBlack (button), { 0, 0, 28, 28 }).getRed(), 255);

    // The icon stays inside the button less its 6-unit margin.
    const auto lit = renderOnBlack (button);
    // A 6-unit margin leaves the icon x and y from 6 to 21. The checked lines at 4 and 23 are one
    // pixel clear of that on each side, so slight blending at the edge does not fail the test.
    for (int i = 0; i < 28; ++i)
        for (const auto p : { juce::Point<int> (i, 4), juce::Point<int> (4, i), juce::Point<int> (i, 23), juce::Point<int> (23, i) })
            EXPECT_EQ (lit.getPixelAt (p.x, p.y), juce::Colours::black) << p.x << "," << p.y;
}
} // namespace
