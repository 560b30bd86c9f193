// The wrapper in a real desktop window whose "host" answers resize requests,
// with the real clock and input delivered through the window's peer.
#include <gtest/gtest.h>

#include "RescaleTestSupport.h"
#include "ui/e2e/support/ForeignWindow.h"
#include "ui/support/JuceXRequests.h"
#include "ui/kit/ThemePalette.h"
#include "ui/rescale/Menu.h"
#include "ui/rescale/MenuBox.h"
#include "ui/rescale/RescaleLayout.h"
#include "ui/rescale/ScreenFit.h"
#include "ui/rescale/SizeSettings.h"

using namespace rescale_test;
using State = tobRescale::MenuFade::State;
using Policy = HostWindow::Policy;

namespace
{
bool confirmedAt (HostWindow& host, int percent, int timeoutMs = 2500)
{
    return pumpUntil ([&] {
        const auto& p = host.surface().getProtocol();
        return p.getPending() == 0 && p.getCurrent() == percent;
    }, timeoutMs);
}

bool openMenu (HostWindow& host)
{
    host.click (host.centreOf (host.surface().getResizeButton()));
    return pumpUntil ([&] { return host.surface().getMenuState() == State::open; }, 1000);
}

bool menuClosed (HostWindow& host)
{
    return pumpUntil ([&] { return host.surface().getMenuState() == State::closed; }, 1000);
}

tobRescale::Surface::Row& rowOf (HostWindow& host, size_t index)
{
    return *host.surface().getMenu()->rows.at (index);
}

// A host window opened at a stored size on a display whose user area the test
// changes through `area`.
struct OnAChangingDisplay
{
    OnAChangingDisplay (Policy policy, const char* stored) : host (policy, optionsStoring (stored)) {}

    tobRescale::SurfaceOptions optionsStoring (const char* stored)
    {
        folder.storePercentText (stored);
        auto options = makeOptions (folder.get());
        options.userAreaFor = [a = area] (juce::Rectangle<int>) { return std::optional<juce::Rectangle<int>> (*a); };
        return options;
    }

    TempFolder folder;
    std::shared_ptr<juce::Rectangle<int>> area = std::make_shared<juce::Rectangle<int>> (0, 0, 1920, 1200);
    HostWindow host;
};

juce::String storedText (const TempFolder& folder)
{
    if (auto xml = juce::parseXML (folder.settingsFile()))
        if (auto* v = xml->getChildByName ("VALUE"))
            return v->getStringAttribute ("val");
    return {};
}

// The surface ticks every 200 ms while the editor shows (every 16 ms while its
// menu fades) and asks the X server nothing: a round trip made from a timer
// reads the events that came before its reply out of the run loop's sight.
TEST (RescaleDesktop, TheSurfacesTicksAskTheXServerNothing)
{
    TempFolder folder;
    HostWindow host (Policy::follow, makeOptions (folder.get()));
    ASSERT_TRUE (confirmedAt (host, 100));
    if (ui_test::juceXRequestsSent() == 0)
        GTEST_SKIP() << "no X server";

    for (const bool menuOpen : { false, true })
    {
        if (menuOpen)
        {
            ASSERT_TRUE (openMenu (host));
        }
        const auto before = ui_test::juceXRequestsSent();
        for (int tick = 0; tick < 5; ++tick)
            host.surface().timerCallback();
        EXPECT_EQ (ui_test::juceXRequestsSent() - before, 0u) << (menuOpen ? "menu open" : "menu closed");
    }
}

TEST (RescaleDesktop, AChosenSizeIsConfirmedByTheHostWindowThenRemembered)
{
    TempFolder folder;
    {
        HostWindow host (Policy::follow, makeOptions (folder.get()));
        ASSERT_TRUE (confirmedAt (host, 100));
        EXPECT_FALSE (folder.settingsFile().exists());   // opening writes nothing

        ASSERT_TRUE (openMenu (host));
        ASSERT_EQ (host.surface().getMenu()->rows.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (rowOf (host, i).isCurrent, i == 1) << i;

        host.click (host.centreOf (rowOf (host, 3)));
        EXPECT_EQ (host.surface().getMenuState(), State::closing);
        ASSERT_TRUE (confirmedAt (host, 200));
        EXPECT_EQ (host.wrapper().getBounds(), juce::Rectangle<int> (0, 0, 1504, 960));
        EXPECT_EQ (host.getBounds().getWidth(), 1504);
        EXPECT_EQ (storedText (folder), "200");
        EXPECT_TRUE (menuClosed (host));
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }

    HostWindow again (Policy::follow, makeOptions (folder.get()));
    EXPECT_EQ (again.wrapper().getWidth(), 1504);
    EXPECT_TRUE (confirmedAt (again, 200));
}

TEST (RescaleDesktop, ASizeTheHostNeverTakesIsDroppedAndNotSaved)
{
    TempFolder folder;
    HostWindow host (Policy::follow, makeOptions (folder.get()));
    ASSERT_TRUE (confirmedAt (host, 100));
    host.setPolicy (Policy::refuse);

    ASSERT_TRUE (openMenu (host));
    const auto clickMs = juce::Time::getMillisecondCounter();
    host.click (host.centreOf (rowOf (host, 2)));
    EXPECT_EQ (host.wrapper().getWidth(), 1128);
    EXPECT_EQ (host.getWidth(), 752);

    ASSERT_TRUE (pumpUntil ([&] { return host.surface().getProtocol().getPending() == 0; }, 3000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - clickMs, 1500u);
    // Asked again for the size the window shows.
    EXPECT_EQ (host.wrapper().getBounds(), juce::Rectangle<int> (0, 0, 752, 480));
    EXPECT_EQ (host.surface().getProtocol().getCurrent(), 100);
    EXPECT_FALSE (folder.settingsFile().exists());
}

TEST (RescaleDesktop, TheStandaloneWindowsBarDoesNotStopTheConfirmation)
{
    TempFolder folder;
    HostWindow standalone (Policy::standaloneBar, makeOptions (folder.get()), juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_TRUE (confirmedAt (standalone, 100));
    EXPECT_EQ (standalone.getHeight(), 480 + HostWindow::barHeight);
    ASSERT_TRUE (openMenu (standalone));
    standalone.click (standalone.centreOf (rowOf (standalone, 2)));
    ASSERT_TRUE (confirmedAt (standalone, 150));
    EXPECT_EQ (storedText (folder), "150");

    // In any other host such a window matches no size exactly, but it shows
    // the editor whole: that confirms too.
    TempFolder other;
    HostWindow padded (Policy::standaloneBar, makeOptions (other.get()));
    ASSERT_TRUE (confirmedAt (padded, 100));
    EXPECT_EQ (padded.surface().detectHost().exact, 0);
    EXPECT_EQ (padded.surface().detectHost().covered, 100);
}

// Ardour and Qtractor keep their window for an LV2 editor when it asks for
// less, and hand it their larger size back.
TEST (RescaleDesktop, AWindowTheHostKeepsLargerShowsTheChosenSizeWithAMargin)
{
    OnAChangingDisplay rig (Policy::keepLarger, "200");
    auto& host = rig.host;
    auto& folder = rig.folder;
    ASSERT_TRUE (confirmedAt (host, 200));

    const auto margin = ThemePalette::colour (tobRescale::layout::marginPaletteIndex);
    auto& content = *host.surface().getContent();
    struct Choice { size_t row; int percent; };
    for (const auto choice : { Choice { 2, 150 }, Choice { 1, 100 }, Choice { 0, 75 } })
    {
        SCOPED_TRACE (choice.percent);
        ASSERT_TRUE (openMenu (host));
        host.click (host.centreOf (rowOf (host, choice.row)));
        ASSERT_TRUE (confirmedAt (host, choice.percent));
        EXPECT_EQ (storedText (folder), juce::String (choice.percent));
        EXPECT_EQ (host.getBounds().getWidth(), 1504);
        EXPECT_EQ (host.wrapper().getBounds(), juce::Rectangle<int> (0, 0, 1504, 960));

        // The editor at the chosen size in the top-left corner, the margin around it.
        EXPECT_EQ (content.getTransform(), juce::AffineTransform::scale ((float) choice.percent / 100.0f));
        const auto image = host.createComponentSnapshot (host.getLocalBounds());
        const auto shown = content.getBoundsInParent();
        EXPECT_EQ (shown, juce::Rectangle<int> (0, 0, 752 * choice.percent / 100, 480 * choice.percent / 100));
        EXPECT_NE (image.getPixelAt (shown.getRight() - 2, shown.getBottom() - 2), margin);
        EXPECT_EQ (image.getPixelAt (shown.getRight() + 2, 10), margin);
        EXPECT_EQ (image.getPixelAt (10, shown.getBottom() + 2), margin);
        EXPECT_EQ (image.getPixelAt (1500, 955), margin);
        EXPECT_TRUE (menuClosed (host));
    }
    ASSERT_TRUE (openMenu (host));
    EXPECT_TRUE (rowOf (host, 0).isCurrent);
    host.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (menuClosed (host));

    // The user enlarges the window, then shrinks it to exactly 100's size:
    // the editor stays at 75.
    for (const auto size : { juce::Point<int> (1700, 1100), juce::Point<int> (752, 480) })
    {
        host.resizeByHand (size.x, size.y);
        pump (600);
        EXPECT_EQ (host.surface().getProtocol().getCurrent(), 75);
        EXPECT_EQ (content.getTransform(), juce::AffineTransform::scale (0.75f));
    }

    // Growing again takes the window along.
    ASSERT_TRUE (openMenu (host));
    host.click (host.centreOf (rowOf (host, 3)));
    ASSERT_TRUE (confirmedAt (host, 200));
    EXPECT_EQ (host.getWidth(), 1504);
    EXPECT_EQ (storedText (folder), "200");

    // A display too small for 200: one step down in the window kept larger, not stored.
    *rig.area = { 0, 0, 1280, 900 };
    ASSERT_TRUE (confirmedAt (host, 150, 3000));
    EXPECT_EQ (content.getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (host.getWidth(), 1504);
    EXPECT_EQ (storedText (folder), "200");
}

TEST (RescaleDesktop, OnlyTheStandaloneWindowIsMovedBackOntoItsDisplayWhenItGrows)
{
    using Type = juce::AudioProcessor::WrapperType;
    // The Standalone window (with its 30-unit bar) is 752 x 510 at 100 and
    // 1504 x 990 at 200; JUCE grows it from its top-left corner.
    struct Case { const char* name; Type type; juce::Rectangle<int> area; juce::Point<int> start, at200; };
    const Case cases[] = {
        { "near the bottom-right corner", Type::wrapperType_Standalone, { 0, 0, 1920, 1200 }, { 1160, 680 }, { 416, 210 } },
        { "room to grow", Type::wrapperType_Standalone, { 0, 0, 1920, 1200 }, { 100, 100 }, { 100, 100 } },
        { "on a second display", Type::wrapperType_Standalone, { 1920, 0, 1920, 1200 }, { 3080, 680 }, { 2336, 210 } },
        { "a host's window", Type::wrapperType_VST3, { 0, 0, 1920, 1200 }, { 1160, 680 }, { 1160, 680 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        const bool standalone = c.type == Type::wrapperType_Standalone;
        HostWindow window (standalone ? Policy::standaloneBar : Policy::follow, makeOptions (folder.get(), {}, c.area),
                           c.type, c.start);
        ASSERT_TRUE (confirmedAt (window, 100));
        ASSERT_EQ (window.getPosition(), c.start);

        ASSERT_TRUE (openMenu (window));
        window.click (window.centreOf (rowOf (window, 3)));
        ASSERT_TRUE (confirmedAt (window, 200));
        EXPECT_EQ (window.getPosition().toString(), c.at200.toString());
        EXPECT_EQ (window.getPeer()->getBounds().getPosition().toString(), c.at200.toString());
        EXPECT_EQ (window.getWidth(), 1504);
    }
}

// JUCE's Standalone puts its window at the saved place before the editor knows
// the display; the window opens there whenever the size it opens at (the
// stored one, or the largest that fits that display) fits there, and
// otherwise only as far from it as that size needs: already placed so when it
// first shows, not moved there afterwards.
TEST (RescaleDesktop, TheStandaloneOpensAtItsPlaceForTheSizeItOpensAt)
{
    using Displays = std::vector<tobRescale::DisplayArea>;
    const juce::Rectangle<int> small (0, 0, 1366, 768), large (0, 0, 1920, 1200);
    // A 1366 x 768 display with a 1920 x 1200 one on its right.
    const Displays one { { small, small } }, two { { small, small }, { large + juce::Point<int> (1366, 0), large + juce::Point<int> (1366, 0) } };
    struct Case { const char* name; const char* stored; Displays displays; juce::Point<int> place, opened; int percent; };
    const Case cases[] = {
        { "150 stored, 100 fits at the place", "150", one, { 500, 100 }, { 500, 100 }, 100 },
        { "200 stored, 100 fits at the place", "200", one, { 500, 100 }, { 500, 100 }, 100 },
        { "150 stored, 100 moved on just enough", "150", one, { 1000, 400 }, { 614, 258 }, 100 },
        { "200 stored, placed on the larger display", "200", two, { 1666, 100 }, { 1666, 100 }, 200 },
        { "saved off the display's corner", "100", two, { 3200, 1100 }, { 2534, 690 }, 100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        folder.storePercentText (c.stored);
        auto options = makeOptions (folder.get());
        options.userAreaFor = [displays = c.displays] (juce::Rectangle<int> bounds) {
            return tobRescale::userAreaOfBestDisplay (displays, bounds);
        };
        HostWindow window (Policy::standaloneBar, options, juce::AudioProcessor::wrapperType_Standalone, c.place);
        ASSERT_TRUE (confirmedAt (window, c.percent, 3000));
        EXPECT_EQ (window.placeWhenShown().toString(), c.opened.toString());
        EXPECT_EQ (window.getPosition().toString(), c.opened.toString());
        EXPECT_EQ (window.getPeer()->getBounds().getPosition().toString(), c.opened.toString());
        EXPECT_EQ (storedText (folder), c.stored);
    }
}

TEST (RescaleDesktop, AHostScaleIsTakenOutOfTheComparisonButCountsForTheFit)
{
    // 1600 x 1000 leaves 1568 x 928. Under a host scale of 1.25, 150 shows
    // 1410 x 900 and fits, 200 would show 1880 x 1200; under 1.5, 150 would
    // show 1692 x 1080 and no longer fits.
    TempFolder folder;
    folder.storePercentText ("150");
    HostWindow host (Policy::follow, makeOptions (folder.get(), {}, juce::Rectangle<int> (0, 0, 1600, 1000)));
    ASSERT_TRUE (confirmedAt (host, 150));

    host.wrapper().setScaleFactor (1.25f);
    EXPECT_EQ (host.getWidth(), 1410);
    pump (500);
    EXPECT_EQ (host.surface().getProtocol().getCurrent(), 150);
    EXPECT_TRUE (host.surface().fitsOnScreen (150));
    EXPECT_FALSE (host.surface().fitsOnScreen (200));
    EXPECT_EQ (host.surface().detectHost().exact, 150);

    host.wrapper().setScaleFactor (1.5f);    // one step down
    ASSERT_TRUE (confirmedAt (host, 100, 3000));
    EXPECT_EQ (host.getWidth(), 1128);
}

TEST (RescaleDesktop, TheMenuListsOnlyTheSizesThatFitTheDisplay)
{
    // 1200 x 800 leaves 1168 x 728: 150 (1128 x 720) fits, 200 does not.
    TempFolder folder;
    HostWindow host (Policy::follow, makeOptions (folder.get(), {}, juce::Rectangle<int> (0, 0, 1200, 800)));
    ASSERT_TRUE (confirmedAt (host, 100));
    ASSERT_TRUE (openMenu (host));

    auto* menu = host.surface().getMenu();
    ASSERT_EQ (menu->rows.size(), 3u);
    const int ys[] = { 4, 36, 68 };
    const char* names[] = { "75%", "100%", "150%" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (rowOf (host, i).getY(), ys[i]);
        EXPECT_EQ (rowOf (host, i).getName(), names[i]);
    }
    EXPECT_EQ (menu->getWidth(), 80);
    EXPECT_EQ (menu->getHeight(), 104);
    auto* box = host.surface().getMenuBox();
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (632, 368, 80, 104));
    EXPECT_EQ (box->getBottom(), 480 - 8);
    EXPECT_FLOAT_EQ (box->getAlpha(), 1.0f);
}

TEST (RescaleDesktop, WhenNoSizeFitsTheMenuOffers75Disabled)
{
    TempFolder folder;
    HostWindow host (Policy::follow, makeOptions (folder.get(), {}, juce::Rectangle<int> (0, 0, 400, 300)));
    // Shown at 100, stepped down to 75 by itself.
    ASSERT_TRUE (confirmedAt (host, 75, 3000));
    ASSERT_TRUE (openMenu (host));
    ASSERT_EQ (host.surface().getMenu()->rows.size(), 1u);
    auto& row = rowOf (host, 0);
    EXPECT_EQ (row.getName(), "75%");
    EXPECT_FALSE (row.isEnabled());
    host.click (host.centreOf (row));
    pump (50);
    EXPECT_EQ (host.surface().getMenuState(), State::open);
    EXPECT_EQ (host.surface().getProtocol().getPending(), 0);
    EXPECT_FALSE (folder.settingsFile().exists());
}

TEST (RescaleDesktop, AStored150OnA1200x760DisplayOpensAt100AndStaysStored)
{
    TempFolder folder;
    folder.storePercentText ("150");
    HostWindow host (Policy::follow, makeOptions (folder.get(), {}, juce::Rectangle<int> (0, 0, 1200, 760)));
    ASSERT_TRUE (confirmedAt (host, 100, 3000));
    EXPECT_EQ (host.wrapper().getBounds(), juce::Rectangle<int> (0, 0, 752, 480));
    EXPECT_EQ (storedText (folder), "150");
}

TEST (RescaleDesktop, MovingToASmallerDisplayStepsDownOnceAndNeverGrowsBack)
{
    OnAChangingDisplay rig (Policy::follow, "200");
    auto& host = rig.host;
    auto& folder = rig.folder;
    ASSERT_TRUE (confirmedAt (host, 200));

    *rig.area = { 0, 0, 1280, 900 };    // 150 fits, 200 does not
    ASSERT_TRUE (confirmedAt (host, 150, 3000));
    EXPECT_EQ (host.wrapper().getWidth(), 1128);
    EXPECT_EQ (storedText (folder), "200");

    *rig.area = { 0, 0, 1920, 1200 };
    pump (600);
    EXPECT_EQ (host.surface().getProtocol().getCurrent(), 150);
    EXPECT_EQ (host.wrapper().getWidth(), 1128);
}

TEST (RescaleDesktop, EscapeAndClicksOutsideCloseTheMenuWithAFade)
{
    TempFolder folder;
    HostWindow host (Policy::follow, makeOptions (folder.get()));
    ASSERT_TRUE (confirmedAt (host, 100));

    ASSERT_TRUE (openMenu (host));
    host.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (host.surface().getMenuState(), State::closing);
    const float alpha = host.surface().getMenuBox()->getAlpha();
    host.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (host.surface().getMenuState(), State::closing);
    EXPECT_LE (host.surface().getMenuBox()->getAlpha(), alpha);
    EXPECT_TRUE (menuClosed (host));

    // A click on the editor outside the menu.
    ASSERT_TRUE (openMenu (host));
    host.click ({ 200.0f, 300.0f });
    EXPECT_EQ (host.surface().getMenuState(), State::closing);
    EXPECT_TRUE (menuClosed (host));

    // A click on the button while open.
    ASSERT_TRUE (openMenu (host));
    host.click (host.centreOf (host.surface().getResizeButton()));
    EXPECT_EQ (host.surface().getMenuState(), State::closing);
    EXPECT_TRUE (menuClosed (host));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (RescaleDesktop, APressThatBeganElsewhereDoesNotOpenTheMenu)
{
    TempFolder folder;
    HostWindow host (Policy::follow, makeOptions (folder.get()));
    ASSERT_TRUE (confirmedAt (host, 100));
    const auto button = host.centreOf (host.surface().getResizeButton());

    host.press ({ 600.0f, 440.0f });
    host.dragTo (button);
    host.release (button);
    pump (50);
    EXPECT_EQ (host.surface().getMenuState(), State::closed);
}

TEST (RescaleDesktop, TheIconLightsUpUnderTheMouse)
{
    TempFolder folder;
    HostWindow host (Policy::follow, makeOptions (folder.get()));
    auto& button = host.surface().getResizeButton();
    host.moveMouse ({ 300.0f, 300.0f });
    host.moveMouse (host.centreOf (button));
    EXPECT_TRUE (pumpUntil ([&] { return button.getHighlight() == 1.0f; }, 1000));
    host.moveMouse ({ 300.0f, 300.0f });
    EXPECT_TRUE (pumpUntil ([&] { return button.getHighlight() == 0.0f; }, 1000));
}

TEST (RescaleDesktop, TheMenuGoesWhenTheWindowIsHidden)
{
    TempFolder folder;
    HostWindow host (Policy::follow, makeOptions (folder.get()));
    ASSERT_TRUE (confirmedAt (host, 100));
    ASSERT_TRUE (openMenu (host));
    host.setVisible (false);
    EXPECT_TRUE (menuClosed (host));
    EXPECT_EQ (host.surface().getMenuBox(), nullptr);
}

// A host that keeps the editor when the user closes its window (Ardour with
// the VST3) hides a window of its own around the editor's, and shows the same
// editor again when it is opened again: the editor then takes the size chosen
// last in another editor meanwhile, as a new editor would. One that stayed shown
// keeps its own. The editor sits in a window of another X client, as in a host.
TEST (RescaleDesktop, AnEditorItsHostShowsAgainTakesTheSizeChosenMeanwhile)
{
    // The wrapper's own window inside the host's, as large as the editor.
    struct Holder : juce::Component
    {
        void childBoundsChanged (juce::Component* child) override { setSize (child->getWidth(), child->getHeight()); }
    };

    TempFolder folder;
    e2e::ForeignWindow host ({ 40, 40, 1600, 1000 });
    if (! host.isValid())
        GTEST_SKIP() << "no X server";
    auto processor = makeProcessor();
    auto editor = makeWrapper (*processor, makeOptions (folder.get()));
    Holder holder;
    holder.addAndMakeVisible (*editor);
    holder.setSize (editor->getWidth(), editor->getHeight());
    holder.addToDesktop (0, (void*) host.window());
    holder.setVisible (true);
    const auto& protocol = editor->getSurface().getProtocol();
    const auto confirmedAt = [&] (int percent) {
        return pumpUntil ([&] { return protocol.getPending() == 0 && protocol.getCurrent() == percent; }, 2500);
    };
    ASSERT_TRUE (confirmedAt (100));

    const tobRescale::SizeSettings chosenElsewhere ("Rescale-" + productName, folder.get());
    ASSERT_TRUE (chosenElsewhere.writePercent (150));
    pump (500);
    EXPECT_EQ (protocol.getCurrent(), 100) << "shown all along: keeps its own";

    host.setShown (false);
    pump (300);
    host.setShown (true);
    EXPECT_TRUE (confirmedAt (150)) << "shown again at " << protocol.getCurrent() << " %";
    EXPECT_EQ (editor->getWidth(), contentWidth * 3 / 2);
    EXPECT_EQ (juce::String (storedText (folder)), "150");

    holder.removeFromDesktop();
}

// The open menu as the screen shows it, at 100 and 200 percent. With
// BRASHIVORE_UI_SNAPSHOT_DIR set, the whole X screen is saved there too.
TEST (RescaleDesktop, TheOpenMenuOnScreen)
{
    const auto shotDir = juce::SystemStats::getEnvironmentVariable ("BRASHIVORE_UI_SNAPSHOT_DIR", {});
    for (const int percent : { 100, 200 })
    {
        TempFolder folder;
        folder.storePercentText (juce::String (percent));
        HostWindow host (Policy::follow, makeOptions (folder.get()));
        ASSERT_TRUE (confirmedAt (host, percent));
        ASSERT_TRUE (openMenu (host));
        host.moveMouse (host.centreOf (rowOf (host, 2)));
        pump (400);

        // The current row's tick bar, in window pixels.
        auto& current = rowOf (host, percent == 100 ? 1 : 3);
        const auto tick = host.getLocalPoint (&current, juce::Point<float> (11.0f, 16.0f)).roundToInt();
        const auto image = host.createComponentSnapshot (host.getLocalBounds());
        EXPECT_EQ (image.getPixelAt (tick.x, tick.y), juce::Colour (0xffd366ac)) << percent;

        if (shotDir.isNotEmpty())
        {
            const auto dir = juce::File (shotDir);
            dir.createDirectory();
            juce::ChildProcess grab;
            const auto file = dir.getChildFile ("size-menu-" + juce::String (percent) + ".png");
            ASSERT_TRUE (grab.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() }));
            while (grab.isRunning())
                pump (20);
            EXPECT_TRUE (file.existsAsFile()) << grab.readAllProcessOutput();
            juce::FileOutputStream out (dir.getChildFile ("size-menu-" + juce::String (percent) + "-window.png"));
            if (out.openedOk())
                juce::PNGImageFormat().writeImageToStream (image, out);
        }
    }
}
} // namespace
