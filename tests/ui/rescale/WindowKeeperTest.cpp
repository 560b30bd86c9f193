// How the Standalone's window keeper reads the window system's answer to a
// request to move the window (the window itself is moved in DesktopRescaleTest
// and, under a real window manager, by tests/formats/StandaloneWindowFit.cmake).
#include <gtest/gtest.h>

#include "ui/rescale/RescaleLayout.h"
#include "ui/rescale/WindowKeeper.h"

namespace
{
using Kind = tobRescale::WindowKeeper::Answer::Kind;
using P = juce::Point<int>;
constexpr int frameMax = tobRescale::layout::windowFrameMax;

const char* nameOf (Kind k)
{
    switch (k)
    {
        case Kind::waiting: return "waiting";
        case Kind::placed: return "placed";
        case Kind::misplaced: return "misplaced";
        case Kind::movedAway: return "movedAway";
    }
    return "?";
}

TEST (WindowKeeper, JudgesWhereTheWindowSystemPutTheWindow)
{
    // twm puts its frame (a 25-pixel title bar) where the window was asked to
    // go, so the window lands 25 lower; when mapping it, 2, 52 off. When the
    // window grows, JUCE asks for its old place (1166, 662) with the new size,
    // then the keeper for one on the screen (414, 182).
    struct Case { const char* name; P before, asked, wanted, actual; Kind kind; P askFor; };
    const P old { 1166, 662 }, onScreen { 414, 182 };
    const Case cases[] = {
        { "no answer yet, or put where asked", old, onScreen, onScreen, onScreen, Kind::waiting, {} },
        { "the answer to the earlier request", old, onScreen, onScreen, { 1166, 687 }, Kind::waiting, {} },
        { "below a title bar", old, onScreen, onScreen, { 414, 207 }, Kind::misplaced, { 414, 157 } },
        { "a correction not answered yet", onScreen, { 414, 157 }, onScreen, { 414, 157 }, Kind::waiting, {} },
        { "a correction that landed", onScreen, { 414, 157 }, onScreen, onScreen, Kind::placed, {} },
        { "mapped with frame and border", { 100, 60 }, { 100, 60 }, { 100, 60 }, { 102, 112 }, Kind::misplaced, { 98, 8 } },
        { "the mapping's second step, after a correction", { 100, 60 }, { 98, 8 }, { 100, 60 }, { 102, 112 }, Kind::waiting, {} },
        { "up and left of the request", { 100, 60 }, { 100, 60 }, { 100, 60 }, { 96, 40 }, Kind::misplaced, { 104, 80 } },
        { "a frame-sized offset at most", { 100, 60 }, { 100, 60 }, { 100, 60 }, { 100, 60 + frameMax }, Kind::misplaced, { 100, 60 - frameMax } },
        { "dragged further", { 100, 60 }, { 100, 60 }, { 100, 60 }, { 100 - frameMax - 1, 60 }, Kind::movedAway, {} },
        { "dragged across the screen", old, onScreen, onScreen, { 900, 40 }, Kind::movedAway, {} },
    };
    for (const auto& c : cases)
    {
        const auto answer = tobRescale::WindowKeeper::judge (c.before, c.asked, c.wanted, c.actual);
        EXPECT_STREQ (nameOf (answer.kind), nameOf (c.kind)) << c.name;
        if (c.kind == Kind::misplaced)
        {
            EXPECT_EQ (answer.askFor.toString(), c.askFor.toString()) << c.name;
        }
    }
}
} // namespace
