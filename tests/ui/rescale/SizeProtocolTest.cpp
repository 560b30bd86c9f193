#include <gtest/gtest.h>

#include "RescaleTestSupport.h"
#include "ui/rescale/ScreenFit.h"
#include "ui/rescale/SizeProtocol.h"

#include <set>

using tobRescale::Size;
using tobRescale::SizeProtocol;

namespace
{
const Size content { rescale_test::contentWidth, rescale_test::contentHeight };

// A protocol whose screen takes the sizes in `fitting` and whose clock the test sets.
struct ProtocolRig
{
    std::set<int> fitting { 75, 100, 150, 200 };
    rescale_test::ManualClock clock;
    SizeProtocol protocol { [this] (int p) { return fitting.count (p) > 0; }, clock.fn() };

    SizeProtocol::TickResult tickAfter (juce::uint32 ms, SizeProtocol::Seen seen)
    {
        clock.ms += ms;
        return protocol.tick (seen);
    }
    // A window exactly at `percent` (0: at no listed size).
    SizeProtocol::TickResult tickAfter (juce::uint32 ms, int percent)
    {
        return tickAfter (ms, SizeProtocol::Seen::exactly (percent));
    }
    // Committed at `percent` with the window exactly there.
    void settleAt (int percent)
    {
        protocol.request (percent, false);
        tickAfter (200, percent);
        tickAfter (200, percent);
    }
};

TEST (SizeProtocol, ChoosesTheLargestListedSizeThatFits)
{
    struct Case { int asked; std::set<int> fitting; int expected; };
    const Case cases[] = {
        { 75, { 75, 100, 150, 200 }, 75 },
        { 100, { 75, 100, 150, 200 }, 100 },
        { 150, { 75, 100, 150, 200 }, 150 },
        { 200, { 75, 100, 150, 200 }, 200 },
        { 200, { 75, 100, 150 }, 150 },
        { 200, { 75, 100 }, 100 },
        { 150, {}, 75 },                    // 75 is always allowed
        { 200, { 75, 150 }, 150 },          // a later size that fits wins
        { 125, { 75, 100, 150, 200 }, 100 }, // unlisted: 100 ...
        { 0, { 75, 100, 150, 200 }, 100 },
        { 125, { 75 }, 75 },                // ... or 75 when 100 does not fit
        { -100, {}, 75 },
    };
    for (const auto& c : cases)
    {
        const auto fits = [&] (int p) { return c.fitting.count (p) > 0; };
        EXPECT_EQ (SizeProtocol::chooseScale (c.asked, fits), c.expected) << "asked " << c.asked;
    }
}

TEST (SizeProtocol, ScaledSizesTruncate)
{
    EXPECT_EQ (SizeProtocol::scaled (content, 75), (Size { 564, 360 }));
    EXPECT_EQ (SizeProtocol::scaled (content, 150), (Size { 1128, 720 }));
    EXPECT_EQ (SizeProtocol::scaled ({ 753, 481 }, 75), (Size { 564, 360 }));
}

TEST (SizeProtocol, DetectsTheSizeAWindowShowsExactlyAndTheLargestItShowsWhole)
{
    // Exactly: the host within one unit and the wrapper exact. Whole: the
    // wrapper at least as large and the host at most one unit smaller.
    struct Case { Size wrapper; std::optional<Size> host; int exact; int covered; };
    const Case cases[] = {
        { { 752, 480 }, Size { 752, 480 }, 100, 100 },
        { { 1504, 960 }, Size { 1505, 959 }, 200, 200 },   // host rounding
        { { 1504, 960 }, Size { 1506, 960 }, 0, 200 },     // two units off
        { { 1503, 960 }, Size { 1504, 960 }, 0, 150 },     // wrapper must be exact
        { { 564, 360 }, Size { 564, 360 }, 75, 75 },
        { { 1128, 720 }, Size { 1128, 750 }, 0, 150 },     // a host bar above the editor ...
        { { 1128, 720 }, std::nullopt, 150, 150 },         // ... unless the wrapper alone confirms
        { { 800, 500 }, std::nullopt, 0, 100 },
        { { 1128, 720 }, Size { 1127, 719 }, 150, 150 },   // host one unit short
        { { 1600, 1000 }, Size { 1600, 1000 }, 0, 200 },   // a window kept larger than every size
        { { 1128, 720 }, Size { 752, 480 }, 0, 100 },      // a window that stayed smaller than asked
        { { 1300, 700 }, Size { 1300, 700 }, 0, 100 },     // wide enough for 150, not high enough
        { { 500, 300 }, Size { 500, 300 }, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto seen = SizeProtocol::detect (content, c.wrapper, c.host);
        EXPECT_EQ (seen.exact, c.exact) << c.wrapper.width << "x" << c.wrapper.height;
        EXPECT_EQ (seen.covered, c.covered) << c.wrapper.width << "x" << c.wrapper.height;
    }
}

TEST (SizeProtocol, ARequestIsTakenWhenTheWindowShowsItWholeAndDroppedWhenTheWindowStaysSmaller)
{
    // The window shows `from`, the user chooses `asked`, and the host's window
    // then stays at (wrapper, host) for two seconds.
    struct Case
    {
        const char* name;
        int from, asked;
        Size wrapper;
        Size host;
        int current;                 // the size then shown and in use
        int saved;                   // written to the settings, 0: nothing
        std::vector<int> resizeTo;   // asked for again after the request was dropped
    };
    const Case cases[] = {
        { "follows, 200 -> 100", 200, 100, { 752, 480 }, { 752, 480 }, 100, 100, {} },
        { "follows, 100 -> 200", 100, 200, { 1504, 960 }, { 1504, 960 }, 200, 200, {} },
        { "keeps its 200 window, 200 -> 150", 200, 150, { 1504, 960 }, { 1504, 960 }, 150, 150, {} },
        { "keeps its 200 window, 200 -> 100", 200, 100, { 1504, 960 }, { 1504, 960 }, 100, 100, {} },
        { "keeps its 200 window, 200 -> 75", 200, 75, { 1504, 960 }, { 1504, 960 }, 75, 75, {} },
        { "keeps its 150 window, 150 -> 100", 150, 100, { 1128, 720 }, { 1128, 720 }, 100, 100, {} },
        { "keeps a window between sizes, 150 -> 75", 150, 75, { 900, 600 }, { 900, 600 }, 75, 75, {} },
        { "a bar of its own above the editor, 100 -> 150", 100, 150, { 1128, 720 }, { 1128, 750 }, 150, 150, {} },
        { "one unit short, 100 -> 150", 100, 150, { 1128, 720 }, { 1127, 719 }, 150, 150, {} },
        { "refuses, its window stays smaller, 100 -> 150", 100, 150, { 1128, 720 }, { 752, 480 }, 100, 0, { 100 } },
        { "hands its smaller size back, 100 -> 200", 100, 200, { 752, 480 }, { 752, 480 }, 100, 0, { 100 } },
        { "wide enough but not high enough, 100 -> 150", 100, 150, { 1300, 700 }, { 1300, 700 }, 100, 0, { 100 } },
        // The window exactly at 150 still shows 100 whole: the editor stays at 100.
        { "grows to 150 only, 100 -> 200", 100, 200, { 1128, 720 }, { 1128, 720 }, 100, 0, { 100 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProtocolRig rig;
        rig.settleAt (c.from);
        ASSERT_EQ (rig.protocol.getCurrent(), c.from);

        rig.protocol.request (c.asked, true);
        EXPECT_EQ (rig.protocol.getShown(), c.asked);   // drawn at the choice while the host answers
        const auto seen = SizeProtocol::detect (content, c.wrapper, c.host);
        int saved = 0;
        std::vector<int> resizeTo;
        for (int t = 0; t < 10; ++t)
        {
            const auto r = rig.tickAfter (200, seen);
            if (r.savePercent != 0)
                saved = r.savePercent;
            resizeTo.insert (resizeTo.end(), r.resizeTo.begin(), r.resizeTo.end());
        }
        EXPECT_EQ (rig.protocol.getPending(), 0);
        EXPECT_EQ (rig.protocol.getCurrent(), c.current);
        EXPECT_EQ (rig.protocol.getShown(), c.current);
        EXPECT_EQ (rig.protocol.getPreferred(), c.saved != 0 ? c.saved : c.from);
        EXPECT_EQ (saved, c.saved);
        EXPECT_EQ (resizeTo, c.resizeTo);
    }
}

TEST (SizeProtocol, AWindowThatChangesByItselfNeverMakesTheEditorLarger)
{
    // Shown at `from` (0: no size recognised yet), the window then stays at
    // (wrapper, host) without a request.
    struct Case { const char* name; int from; Size wrapper; Size host; int current; };
    const Case cases[] = {
        { "enlarged by hand", 100, { 1700, 1100 }, { 1700, 1100 }, 100 },
        { "enlarged exactly to 200", 100, { 1504, 960 }, { 1504, 960 }, 100 },
        { "shrunk by hand, still showing it whole", 100, { 900, 600 }, { 900, 600 }, 100 },
        { "shrunk exactly to 75", 100, { 564, 360 }, { 564, 360 }, 75 },
        { "shrunk exactly to 150", 200, { 1128, 720 }, { 1128, 720 }, 150 },
        { "shrunk between sizes", 100, { 700, 450 }, { 700, 450 }, 100 },
        { "first seen exactly at 150", 0, { 1128, 720 }, { 1128, 720 }, 150 },
        { "first seen between sizes", 0, { 1300, 800 }, { 1300, 800 }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProtocolRig rig;
        if (c.from != 0)
            rig.settleAt (c.from);
        const auto seen = SizeProtocol::detect (content, c.wrapper, c.host);
        for (int t = 0; t < 3; ++t)
            EXPECT_TRUE (rig.tickAfter (200, seen).resizeTo.empty());
        EXPECT_EQ (rig.protocol.getCurrent(), c.current);
        EXPECT_EQ (rig.protocol.getPending(), 0);
    }
}

TEST (SizeProtocol, TheEditorIsDrawnAtTheSizeShownNeverLarger)
{
    struct Case { Size surface; int shown; float scale; };
    const Case cases[] = {
        { { 752, 480 }, 100, 1.0f },
        { { 1128, 720 }, 150, 1.5f },
        { { 1504, 960 }, 200, 2.0f },
        { { 1504, 960 }, 100, 1.0f },    // a window kept larger: a margin
        { { 1700, 1100 }, 75, 0.75f },
        { { 752, 480 }, 200, 1.0f },     // the window has not grown yet
        { { 1504, 720 }, 200, 1.5f },    // fitted by its height
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (SizeProtocol::contentScale (content, c.surface, c.shown), c.scale)
            << c.surface.width << "x" << c.surface.height << " at " << c.shown;
}

TEST (SizeProtocol, CommitsOnlyOnTheSecondMatchingTickInARow)
{
    ProtocolRig rig;
    rig.protocol.setPreferred (100);
    EXPECT_EQ (rig.protocol.request (200, true), 200);

    auto r = rig.tickAfter (200, 200);
    EXPECT_EQ (rig.protocol.getPending(), 200);
    EXPECT_TRUE (rig.protocol.isMatchedOnce());
    EXPECT_EQ (r.savePercent, 0);

    // A different size in between starts the pair again.
    rig.tickAfter (200, 100);
    EXPECT_FALSE (rig.protocol.isMatchedOnce());
    rig.tickAfter (200, 200);
    EXPECT_EQ (rig.protocol.getPending(), 200);

    r = rig.tickAfter (200, 200);
    EXPECT_EQ (rig.protocol.getPending(), 0);
    EXPECT_EQ (rig.protocol.getCurrent(), 200);
    EXPECT_EQ (rig.protocol.getPreferred(), 200);
    EXPECT_EQ (r.savePercent, 200);       // written at the confirmation, not at the click
    EXPECT_TRUE (r.resizeTo.empty());
    EXPECT_FALSE (rig.protocol.isSavePending());
}

TEST (SizeProtocol, ARequestWithoutSaveIsNeverWritten)
{
    ProtocolRig rig;
    rig.protocol.request (150, false);
    EXPECT_EQ (rig.tickAfter (200, 150).savePercent, 0);
    EXPECT_EQ (rig.tickAfter (200, 150).savePercent, 0);
    EXPECT_EQ (rig.protocol.getCurrent(), 150);
}

TEST (SizeProtocol, ARequestTheHostNeverTakesIsDroppedAfter1500ms)
{
    ProtocolRig rig;
    // The host was seen at 100.
    rig.tickAfter (0, 100);
    ASSERT_EQ (rig.protocol.getCurrent(), 100);

    rig.protocol.request (200, true);
    // Shown once at 200, then back at 100: still waiting until 1500 ms.
    rig.tickAfter (200, 200);
    auto r = rig.tickAfter (200, 100);
    EXPECT_EQ (rig.protocol.getPending(), 200);
    EXPECT_TRUE (r.resizeTo.empty());
    r = rig.tickAfter (1099, 100);    // 1499 ms after the request
    EXPECT_EQ (rig.protocol.getPending(), 200);

    r = rig.tickAfter (1, 100);
    EXPECT_EQ (rig.protocol.getPending(), 0);
    EXPECT_FALSE (rig.protocol.isSavePending());
    EXPECT_EQ (r.savePercent, 0);
    EXPECT_EQ (r.resizeTo, std::vector<int> { 100 });   // asks again for what the host showed
    EXPECT_EQ (rig.protocol.getPreferred(), 100);
}

TEST (SizeProtocol, ADroppedRequestWithNoKnownSizeAsksForNothing)
{
    ProtocolRig rig;
    rig.protocol.request (150, true);
    const auto r = rig.tickAfter (1600, 0);
    EXPECT_EQ (rig.protocol.getPending(), 0);
    EXPECT_EQ (rig.protocol.getCurrent(), 0);
    EXPECT_TRUE (r.resizeTo.empty());
}

TEST (SizeProtocol, ACounterWrapDoesNotDropARequestEarly)
{
    ProtocolRig rig;
    rig.clock.ms = 0xffffff00u;
    rig.protocol.request (150, true);
    rig.tickAfter (0x200, 100);    // 512 ms later, across the wrap
    EXPECT_EQ (rig.protocol.getPending(), 150);
}

TEST (SizeProtocol, StepsDownOnceWithoutSavingWhenTheSizeNoLongerFits)
{
    ProtocolRig rig;
    rig.protocol.setPreferred (200);
    rig.protocol.request (200, false);
    rig.tickAfter (200, 200);
    rig.tickAfter (200, 200);
    ASSERT_EQ (rig.protocol.getCurrent(), 200);

    // The window moved to a display where only 75 and 100 fit.
    rig.fitting = { 75, 100 };
    auto r = rig.tickAfter (200, 200);
    EXPECT_TRUE (rig.protocol.isDowngradeLatched());
    EXPECT_TRUE (r.closeMenu);
    EXPECT_EQ (r.resizeTo, std::vector<int> { 100 });
    EXPECT_EQ (rig.protocol.getPending(), 100);
    EXPECT_FALSE (rig.protocol.isSavePending());

    // The host takes 100: committed, never written, and the choice stays 200 on disk.
    EXPECT_EQ (rig.tickAfter (200, 100).savePercent, 0);
    r = rig.tickAfter (200, 100);
    EXPECT_EQ (r.savePercent, 0);
    EXPECT_EQ (rig.protocol.getCurrent(), 100);
    EXPECT_FALSE (rig.protocol.isDowngradeLatched());   // 100 fits again

    // Back on the large display: the window does not grow by itself.
    rig.fitting = { 75, 100, 150, 200 };
    r = rig.tickAfter (200, 100);
    EXPECT_TRUE (r.resizeTo.empty());
    EXPECT_EQ (rig.protocol.getPending(), 0);
}

TEST (SizeProtocol, StepsDownInAWindowTheHostKeepsLarger)
{
    ProtocolRig rig;
    rig.settleAt (200);
    rig.fitting = { 75, 100 };
    const auto kept = SizeProtocol::detect (content, { 1504, 960 }, Size { 1504, 960 });
    auto r = rig.tickAfter (200, kept);
    EXPECT_EQ (r.resizeTo, std::vector<int> { 100 });
    rig.tickAfter (200, kept);
    r = rig.tickAfter (200, kept);
    EXPECT_EQ (rig.protocol.getPending(), 0);
    EXPECT_EQ (rig.protocol.getCurrent(), 100);
    EXPECT_EQ (r.savePercent, 0);   // the user's stored choice stays for a larger display
}

TEST (SizeProtocol, TheLatchAllowsNoSecondStepDownUntilTheSizeFitsAgain)
{
    ProtocolRig rig;
    rig.tickAfter (0, 150);
    rig.fitting = { 75 };
    auto r = rig.tickAfter (200, 150);
    EXPECT_EQ (r.resizeTo, std::vector<int> { 75 });
    // The host refuses (its window shrinks below any size); the request is
    // dropped and 150 asked for again, but no second step-down while latched.
    rig.tickAfter (200, 0);
    r = rig.tickAfter (1400, 0);
    EXPECT_EQ (r.resizeTo, std::vector<int> { 150 });
    EXPECT_TRUE (rig.protocol.isDowngradeLatched());
    r = rig.tickAfter (200, 150);
    EXPECT_TRUE (r.resizeTo.empty());
    EXPECT_FALSE (r.closeMenu);
}

TEST (SizeProtocol, SeventyFiveNeverStepsDown)
{
    ProtocolRig rig;
    rig.fitting = {};
    rig.tickAfter (0, 75);
    const auto r = rig.tickAfter (200, 75);
    EXPECT_TRUE (r.resizeTo.empty());
    EXPECT_FALSE (rig.protocol.isDowngradeLatched());
}

// A window shown again asks for the size chosen last elsewhere, as large as
// fits and never written again; it keeps its own size when that is the one
// chosen last, and a request of its own that runs goes on.
TEST (SizeProtocol, AWindowShownAgainAsksForTheSizeChosenElsewhere)
{
    struct Case { const char* name; int settled; int pending; int stored; std::set<int> fitting; int asked; };
    const Case cases[] = {
        { "150 chosen elsewhere", 100, 0, 150, { 75, 100, 150, 200 }, 150 },
        { "75 chosen elsewhere", 150, 0, 75, { 75, 100, 150, 200 }, 75 },
        { "its own size chosen last", 150, 0, 150, { 75, 100, 150, 200 }, 0 },
        { "200 chosen elsewhere, 150 fits", 100, 0, 200, { 75, 100, 150 }, 150 },
        { "its own request runs", 100, 200, 150, { 75, 100, 150, 200 }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProtocolRig rig;
        rig.settleAt (c.settled);
        if (c.pending != 0)
            rig.protocol.request (c.pending, true);
        rig.fitting = c.fitting;

        EXPECT_EQ (rig.protocol.requestChosenElsewhere (c.stored), c.asked);
        EXPECT_EQ (rig.protocol.getPending(), c.asked != 0 ? c.asked : c.pending);
        if (c.asked == 0)
            continue;
        EXPECT_FALSE (rig.protocol.isSavePending());
        rig.tickAfter (200, c.asked);
        EXPECT_EQ (rig.tickAfter (200, c.asked).savePercent, 0);
        EXPECT_EQ (rig.protocol.getCurrent(), c.asked);
    }
}

TEST (ScreenFit, LeavesRoomForFramesAndBars)
{
    // 1200 x 760 leaves 1168 x 688: 150 (1128 x 720) is too high.
    const juce::Rectangle<int> small (0, 0, 1200, 760);
    EXPECT_TRUE (tobRescale::fitsInUserArea (small, content, 100, 1.0));
    EXPECT_FALSE (tobRescale::fitsInUserArea (small, content, 150, 1.0));

    const juce::Rectangle<int> exact (0, 0, 1128 + 32, 720 + 72);
    EXPECT_TRUE (tobRescale::fitsInUserArea (exact, content, 150, 1.0));
    EXPECT_FALSE (tobRescale::fitsInUserArea (exact.withTrimmedRight (1), content, 150, 1.0));
    // A host scale of 1.25 makes 100 as large as 125 would be.
    EXPECT_FALSE (tobRescale::fitsInUserArea ({ 0, 0, 960, 640 }, content, 100, 1.25));
    EXPECT_FALSE (tobRescale::fitsInUserArea ({ 0, 0, 20, 20 }, content, 75, 1.0));
}

TEST (ScreenFit, PicksTheDisplayThatShowsMostOfTheWindow)
{
    const std::vector<tobRescale::DisplayArea> displays {
        { { 0, 0, 1920, 1200 }, { 0, 0, 1920, 1160 } },
        { { 1920, 0, 1280, 800 }, { 1920, 0, 1280, 760 } },
    };
    EXPECT_EQ (tobRescale::userAreaOfBestDisplay (displays, { 100, 100, 752, 480 }), displays[0].userArea);
    EXPECT_EQ (tobRescale::userAreaOfBestDisplay (displays, { 1800, 100, 752, 480 }), displays[1].userArea);
    // Equal overlap: the later display.
    EXPECT_EQ (tobRescale::userAreaOfBestDisplay (displays, { 1920 - 376, 100, 752, 480 }), displays[1].userArea);
    EXPECT_FALSE (tobRescale::userAreaOfBestDisplay ({}, { 0, 0, 10, 10 }).has_value());
}

TEST (ScreenFit, PlacesAWindowInsideTheUserAreaMovingItAsLittleAsNeeded)
{
    using R = juce::Rectangle<int>;
    const R screen (0, 0, 1920, 1200);
    const juce::BorderSize<int> none;
    const juce::BorderSize<int> titled (24, 2, 2, 2);
    struct Case { const char* name; R window; juce::BorderSize<int> frame; R area; R expected; };
    const Case cases[] = {
        { "fits", { 100, 100, 752, 510 }, none, screen, { 100, 100, 752, 510 } },
        { "touches the right and bottom edges", { 1168, 690, 752, 510 }, none, screen, { 1168, 690, 752, 510 } },
        { "off the right", { 1500, 100, 752, 510 }, none, screen, { 1168, 100, 752, 510 } },
        { "off the bottom", { 100, 900, 752, 510 }, none, screen, { 100, 690, 752, 510 } },
        { "off both", { 1158, 680, 1504, 990 }, none, screen, { 416, 210, 1504, 990 } },
        { "off the left and top", { -40, -10, 752, 510 }, none, screen, { 0, 0, 752, 510 } },
        { "larger than the area", { 300, 300, 2000, 1300 }, none, screen, { 0, 0, 2000, 1300 } },
        { "frame counts", { 1158, 680, 1504, 990 }, titled, screen, { 414, 208, 1504, 990 } },
        { "frame's title bar kept on screen", { 100, 10, 752, 510 }, titled, screen, { 100, 24, 752, 510 } },
        { "frame fits", { 2, 24, 752, 510 }, titled, screen, { 2, 24, 752, 510 } },
        { "second display", { 2900, 500, 752, 510 }, none, { 1920, 0, 1280, 760 }, { 2448, 250, 752, 510 } },
        { "panel at the top, too high", { 100, 30, 752, 1180 }, none, { 0, 40, 1920, 1160 }, { 100, 40, 752, 1180 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tobRescale::placeInUserArea (c.window, c.frame, c.area).toString(), c.expected.toString()) << c.name;
}
} // namespace
