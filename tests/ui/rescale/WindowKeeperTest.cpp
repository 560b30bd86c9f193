// The Standalone's window keeper: when it asks the window to move, and that a
// move it did not ask for stays (the wrapper's part is in DesktopRescaleTest;
// under real window managers, tests/formats/StandaloneWindowFit.cmake).
#include <gtest/gtest.h>

#include "RescaleTestSupport.h"
#include "ui/rescale/WindowKeeper.h"

namespace
{
using P = juce::Point<int>;
using R = juce::Rectangle<int>;

const R screen { 0, 0, 1920, 1200 };
// The Standalone window at 100 % (752 x 510 with its bar) and at 200 %.
constexpr int width100 = 752, height100 = 510, width200 = 1504, height200 = 990;

std::optional<R> userAreaOf (const R& area) { return area; }

std::string toText (std::optional<P> p) { return p.has_value() ? p->toString().toStdString() : "stays"; }

TEST (WindowKeeper, AsksForAPlaceOnlyWhenTheWindowIsOffItsDisplay)
{
    // The window has just been shown, or has just changed its size.
    struct Case { const char* name; R window; juce::BorderSize<int> frame; std::optional<R> area; std::optional<P> request; };
    const juce::BorderSize<int> none, titled (24, 2, 2, 2);
    const Case cases[] = {
        { "grown to 200 % near the bottom-right corner: flush right and bottom",
          { 1160, 680, width200, height200 }, none, screen, P { 416, 210 } },
        { "grown to 200 % with room", { 100, 60, width200, height200 }, none, screen, {} },
        { "grown against the edges, still on", { 416, 210, width200, height200 }, none, screen, {} },
        { "grown with a reported frame", { 1160, 680, width200, height200 }, titled, screen, P { 414, 208 } },
        { "grown on a second display", { 3080, 680, width200, height200 }, none, R { 1920, 0, 1920, 1200 }, P { 2336, 210 } },
        { "grown, no display known", { 1160, 680, width200, height200 }, none, std::nullopt, {} },
        { "shown partly off the screen (a saved place)", { 1800, 1100, width100, height100 }, none, screen, P { 1168, 690 } },
        { "shown on the screen", { 100, 60, width100, height100 }, none, screen, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (toText (tobRescale::WindowKeeper::requestFor (c.window, c.frame, c.area)), toText (c.request)) << c.name;
}

// A desktop window the keeper follows, grown as JUCE's Standalone window grows
// at 200 %, then moved as the window system reports a move: 0.3 s after the
// size change, with no mouse button. Moves are the user's (a drag, Alt+drag,
// the window manager's keyboard move) or the window system's answer to a
// request; none is undone, however soon after a size change, however small,
// wherever it leaves the window.
TEST (WindowKeeper, KeepsAMoveMadeSoonAfterASizeChange)
{
    struct Case { const char* name; P start, grown, moved; };
    const Case cases[] = {
        { "near the bottom-right corner", { 1160, 680 }, { 416, 210 }, { 456, 240 } },
        { "with room to grow", { 100, 60 }, { 100, 60 }, { 140, 90 } },
        { "moved far off the screen", { 100, 60 }, { 100, 60 }, { 1700, 1000 } },
        { "put one title bar lower than asked", { 1160, 680 }, { 416, 210 }, { 416, 237 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component window;
        window.setBounds (c.start.x, c.start.y, width100, height100);
        tobRescale::WindowKeeper keeper ([] (R) { return userAreaOf (screen); });
        keeper.watch (&window);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_TRUE (rescale_test::pumpUntil ([&] { return window.isShowing(); }, 2000));
        ASSERT_EQ (window.getPosition(), c.start);

        window.setSize (width200, height200);
        EXPECT_EQ (window.getPosition().toString(), c.grown.toString());
        rescale_test::pump (300);
        window.setTopLeftPosition (c.moved);
        rescale_test::pump (700);
        EXPECT_EQ (window.getPosition().toString(), c.moved.toString());
        EXPECT_EQ (window.getPeer()->getBounds().getPosition().toString(), c.moved.toString());
        window.removeFromDesktop();
    }
}
} // namespace
