#include <gtest/gtest.h>

#include "ui/kit/CaptionFade.h"
#include "ui/kit/ValueOverlayFade.h"

#include <optional>
#include <vector>

namespace
{
using Text = CaptionFade::Text;

// Ticks every millisecond (only while the fade asks for ticks, as the slider's
// timer would) and records when each state begins and which texts were set.
struct Timeline
{
    CaptionFade fade;
    uint32_t now = 0;
    std::vector<std::pair<uint32_t, int>> stateStarts;
    std::vector<std::pair<uint32_t, Text>> texts;

    void note (Text t)
    {
        if (t != Text::unchanged)
            texts.emplace_back (now, t);
        if (stateStarts.empty() || stateStarts.back().second != fade.getState())
            stateStarts.emplace_back (now, fade.getState());
    }
    void press() { note (fade.press (now)); }
    void release() { fade.release (now); note (Text::unchanged); }
    void runUntil (uint32_t end)
    {
        while (now < end)
        {
            ++now;
            if (fade.needsTicks())
                note (fade.tick (now));
        }
    }
    std::optional<uint32_t> startOf (int state) const
    {
        for (auto& s : stateStarts)
            if (s.second == state)
                return s.first;
        return std::nullopt;
    }
};

TEST (CaptionFade, ShortClickRunsTheWholeTimeline)
{
    Timeline tl;
    tl.press();
    tl.runUntil (30);
    tl.release();
    tl.runUntil (5000);

    const std::vector<std::pair<uint32_t, int>> expected {
        { 0, 1 }, { 100, 2 }, { 150, 4 }, { 2650, 5 }, { 2750, 6 }, { 2800, 0 }
    };
    EXPECT_EQ (tl.stateStarts, expected);
    const std::vector<std::pair<uint32_t, Text>> texts { { 0, Text::name }, { 100, Text::value }, { 2750, Text::name } };
    EXPECT_EQ (tl.texts, texts);
    EXPECT_FALSE (tl.fade.needsTicks());
    EXPECT_FLOAT_EQ (tl.fade.getCaptionAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (tl.fade.getHighlightLevel(), 0.0f);
}

TEST (CaptionFade, AlphaAndHighlightAlongTheFades)
{
    struct Probe { uint32_t at; float alpha; float highlight; };
    const Probe probes[] = {
        { 50, 0.5f, 0.0f },   // name half faded out
        { 125, 0.5f, 0.5f },  // value half faded in
        { 1000, 1.0f, 1.0f }, // held
        { 2700, 0.5f, 0.5f }, // value half faded out
        { 2775, 0.5f, 0.0f }, // name half faded in
    };
    Timeline tl;
    tl.press();
    tl.release();
    for (const auto& p : probes)
    {
        tl.runUntil (p.at);
        EXPECT_NEAR (tl.fade.getCaptionAlpha(), p.alpha, 1e-4) << p.at;
        EXPECT_NEAR (tl.fade.getHighlightLevel(), p.highlight, 1e-4) << p.at;
    }
}

TEST (CaptionFade, ReleaseInEachState)
{
    struct Case { const char* what; uint32_t releaseAt; uint32_t holdStarts; uint32_t idleAt; };
    const Case cases[] = {
        { "name fading out", 30, 150, 2800 },
        { "value fading in", 120, 150, 2800 },
        { "value shown while down", 1000, 1000, 3650 }, // the hold counts from the release
    };
    for (const auto& c : cases)
    {
        Timeline tl;
        tl.press();
        tl.runUntil (c.releaseAt);
        if (c.releaseAt >= 150)
        {
            EXPECT_EQ (tl.fade.getState(), CaptionFade::valueWhileDown) << c.what;
            EXPECT_FALSE (tl.fade.needsTicks()) << c.what; // the timer rests while the value is shown
            EXPECT_FLOAT_EQ (tl.fade.getHighlightLevel(), 1.0f);
        }
        tl.release();
        tl.runUntil (6000);
        EXPECT_EQ (tl.startOf (CaptionFade::valueHeld), std::optional<uint32_t> (c.holdStarts)) << c.what;
        EXPECT_EQ (tl.stateStarts.back(), (std::pair<uint32_t, int> (c.idleAt, 0))) << c.what;
    }

    // A stray release while held, fading out, fading in or idle changes nothing.
    for (const uint32_t at : { 1000u, 2700u, 2770u, 2900u })
    {
        Timeline tl;
        tl.press();
        tl.release();
        tl.runUntil (at);
        const int stateBefore = tl.fade.getState();
        tl.release();
        EXPECT_EQ (tl.fade.getState(), stateBefore) << at;
        tl.runUntil (6000);
        EXPECT_EQ (tl.stateStarts.back(), (std::pair<uint32_t, int> (2800u, 0))) << at;
    }
}

TEST (CaptionFade, PressWhileFadingStartsOver)
{
    Timeline tl;
    tl.press();
    tl.release();
    tl.runUntil (2700); // value fading out
    tl.press();
    EXPECT_EQ (tl.fade.getState(), CaptionFade::nameFadingOut);
    EXPECT_EQ (tl.texts.back(), (std::pair<uint32_t, Text> (2700u, Text::name)));
    EXPECT_FLOAT_EQ (tl.fade.getCaptionAlpha(), 1.0f);
}

TEST (CaptionFade, TypedEntryEndings)
{
    // Commit: the value fades in from now, is held, and gives way to the name.
    Timeline committed;
    committed.now = 500;
    committed.fade.hideForEditor();
    EXPECT_FLOAT_EQ (committed.fade.getCaptionAlpha(), 0.0f);
    committed.fade.showCommittedValue (committed.now);
    committed.note (Text::unchanged);
    committed.runUntil (6000);
    const std::vector<std::pair<uint32_t, int>> expected { { 500, 2 }, { 550, 4 }, { 3050, 5 }, { 3150, 6 }, { 3200, 0 } };
    EXPECT_EQ (committed.stateStarts, expected);

    // Cancel: only the name fades back in, over 50 ms from now.
    Timeline cancelled;
    cancelled.now = 500;
    cancelled.fade.showNameAgain (cancelled.now);
    cancelled.note (Text::unchanged);
    cancelled.runUntil (525);
    EXPECT_NEAR (cancelled.fade.getCaptionAlpha(), 0.5f, 1e-4);
    cancelled.runUntil (6000);
    const std::vector<std::pair<uint32_t, int>> nameOnly { { 500, 6 }, { 550, 0 } };
    EXPECT_EQ (cancelled.stateStarts, nameOnly);
}

TEST (ValueOverlayFade, HoldsThenFadesLinearly)
{
    ValueOverlayFade f;
    EXPECT_EQ (f.show(), 0);
    EXPECT_FLOAT_EQ (f.getLevel(), 1.0f);
    EXPECT_EQ (f.holdThenFade (1000), ValueOverlayFade::holdMs);

    struct Step { uint32_t at; float level; int next; };
    const Step steps[] = {
        { 2000, 1.0f, 1500 },                     // a timer that fired early waits for the rest
        { 3500, 1.0f, ValueOverlayFade::fadeTickMs }, // hold over: the fade starts here
        { 3750, 0.5f, ValueOverlayFade::fadeTickMs },
        { 4000, 0.0f, 0 },
    };
    for (const auto& s : steps)
    {
        EXPECT_EQ (f.tick (s.at), s.next) << s.at;
        EXPECT_NEAR (f.getLevel(), s.level, 1e-4) << s.at;
    }

    EXPECT_EQ (f.holdThenFade (5000, -1), ValueOverlayFade::holdMs); // no hold given: the standard one
    EXPECT_EQ (f.hide(), 0);
    EXPECT_FLOAT_EQ (f.getLevel(), 0.0f);
    EXPECT_EQ (f.tick (9000), 0);
}
} // namespace
