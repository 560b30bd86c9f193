/*
 * Tests the host that fades a dialog card and the dark scrim behind it, and the dialog host that
 * adds centring, keys and results. No test waits for a timer: each reads the start time of a fade
 * and calls advanceFade with times counted from it, so the levels are exact. Hosts under one
 * parent share a single scrim, which moves up when a host opens and back down when it closes. The
 * later tests give the dialog host cards of various sizes and key settings and check its bounds
 * and callbacks.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "../kit/KitTestHelpers.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/ModalTransitionHost.h"

#include <memory>

namespace
{
using Tobrek::ui::ModalTransitionHost;

float smooth (double t) { return (float) ((3.0 - 2.0 * t) * t * t); }
// JUCE keeps a component's alpha in eight bits, so an alpha of 0.5 reads back as 128 / 255, about
// 0.502. The scrim level is a plain float and is compared without this rounding.
float eightBit (float a) { return (float) juce::roundToInt (a * 255.0f) / 255.0f; }

struct HostFixture : ::testing::Test
{
    ModalTransitionHost& add (juce::Component* content)
    {
        // Held by unique_ptr, so references returned earlier stay valid when the vector grows.
        hosts.push_back (std::make_unique<ModalTransitionHost> (content));
        auto& h = *hosts.back();
        parent.addAndMakeVisible (h);
        h.setBounds (parent.getLocalBounds());
        return h;
    }

    // Scrim alpha painted at a corner of the parent (no card there).
    int scrimAlphaAtCorner()
    {
        // The parent paints nothing itself, so the alpha in this corner comes from the scrims
        // alone. Two scrims on top of each other would show as a higher value.
        const auto image = parent.createComponentSnapshot ({ 0, 0, 4, 4 }, true, 1.0f);
        return image.getPixelAt (1, 1).getAlpha();
    }

    // Declared before the hosts, so they are destroyed while their parent still exists.
    juce::Component parent;
    std::vector<std::unique_ptr<ModalTransitionHost>> hosts;

    HostFixture() { parent.setSize (752, 480); }
};

TEST_F (HostFixture, StartsTransparentTakesClicksAndFocusButNotByClick)
{
    auto* card = new juce::Component();
    auto& h = add (card);
    EXPECT_EQ (card->getParentComponent(), &h);
    EXPECT_EQ (card->getAlpha(), 0.0f);
    EXPECT_FALSE (h.isOpaque());
    EXPECT_FALSE (h.isFading());
    bool self = false, children = false;
    h.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_TRUE (h.getWantsKeyboardFocus());
    EXPECT_FALSE (h.getMouseClickGrabsKeyboardFocus());
    // True even before beginOpen, since no other host is there to hold it.
    EXPECT_TRUE (h.holdsScrim());
}

TEST_F (HostFixture, FadeInThenOutFollowsTheSmoothstep)
{
    auto* card = new juce::Component();
    auto& h = add (card);
    h.beginOpen();
    ASSERT_TRUE (h.isFading());
    // Fade times are counted from here, which makes the result independent of how fast the test
    // runs.
    const double t0 = h.getFadeStartMs();

    for (double ms : { 0.0, 50.0, 125.0, 200.0, 250.0 })
    {
        h.advanceFade (t0 + ms);
        const float s = smooth (ms / 250.0);
        EXPECT_NEAR (card->getAlpha(), eightBit (s), 1e-6) << ms;
        EXPECT_NEAR (h.getScrimLevel(), s, 1e-6) << ms;
    }
    EXPECT_FALSE (h.isFading());
    // 0.55 x 255 = 140.25, which is stored as 140.
    EXPECT_EQ (scrimAlphaAtCorner(), 140); // 0.55 black

    int finished = 0;
    h.beginClose ([&] { ++finished; });
    // Adds 100 so that a wrongly accepted second callback would show in the total. The first
    // callback stays in force.
    h.beginClose ([&] { finished += 100; }); // ignored
    EXPECT_TRUE (h.isClosing());
    EXPECT_FALSE (card->isEnabled());
    const double c0 = h.getFadeStartMs();

    // Halfway the smoothstep is at 0.5 in both directions. The callback has to wait for the end of
    // the fade.
    h.advanceFade (c0 + 125.0);
    EXPECT_NEAR (h.getScrimLevel(), 0.5f, 1e-6);
    EXPECT_NEAR (card->getAlpha(), eightBit (0.5f), 1e-6);
    EXPECT_EQ (finished, 0);

    h.advanceFade (c0 + 250.0);
    EXPECT_EQ (h.getScrimLevel(), 0.0f);
    EXPECT_EQ (card->getAlpha(), 0.0f);
    EXPECT_EQ (finished, 1);
    EXPECT_FALSE (h.isFading());

    h.advanceFade (c0 + 400.0); // a stray tick: finished only once
    EXPECT_EQ (finished, 1);
}

TEST_F (HostFixture, CloseDuringFadeInStartsFromWhereItIs)
{
    auto* card = new juce::Component();
    auto& h = add (card);
    h.beginOpen();
    h.advanceFade (h.getFadeStartMs() + 125.0);
    const float alphaThen = card->getAlpha();
    const float levelThen = h.getScrimLevel();

    // Closing has to start from the half-faded state. Starting from full level would make the card
    // flash up before it fades.
    h.beginClose ({});
    h.advanceFade (h.getFadeStartMs());
    // The alpha may be off by one eight-bit step, because the fade restarts from a value that was
    // already rounded.
    EXPECT_NEAR (card->getAlpha(), alphaThen, 1.0f / 255.0f);
    EXPECT_NEAR (h.getScrimLevel(), levelThen, 1e-6);
    // The fade out takes the full 250 ms even when it starts halfway.
    h.advanceFade (h.getFadeStartMs() + 250.0);
    EXPECT_EQ (card->getAlpha(), 0.0f);
    EXPECT_EQ (h.getScrimLevel(), 0.0f);
}

TEST_F (HostFixture, OneScrimHandedUpOnOpeningAndDownOnClosing)
{
    auto& lower = add (new juce::Component());
    lower.beginOpen();
    dialog_test::finishFade (lower);
    EXPECT_EQ (scrimAlphaAtCorner(), 140);

    auto& upper = add (new juce::Component());
    upper.beginOpen();
    // The scrim changes hands inside beginOpen, before the first fade step, so there is no frame
    // with two scrims or none.
    EXPECT_FALSE (lower.holdsScrim());
    EXPECT_TRUE (upper.holdsScrim());
    for (double ms : { 0.0, 100.0, 250.0 })
    {
        upper.advanceFade (upper.getFadeStartMs() + ms);
        // The upper host takes over level 1 and stays there; only its card fades in. A scrim that
        // started again from 0 would let the background flash bright.
        EXPECT_EQ (upper.getScrimLevel(), 1.0f) << ms;
        EXPECT_EQ (scrimAlphaAtCorner(), 140) << ms; // never darker, never lighter
    }

    // The scrim goes down at the start of the close, not at its end. The lower host shows it at
    // full level while the upper card is still fading out.
    upper.beginClose ({});
    EXPECT_FALSE (upper.holdsScrim());
    EXPECT_TRUE (lower.holdsScrim());
    EXPECT_EQ (lower.getScrimLevel(), 1.0f);
    for (double ms : { 0.0, 125.0, 250.0 })
    {
        upper.advanceFade (upper.getFadeStartMs() + ms);
        EXPECT_EQ (scrimAlphaAtCorner(), 140) << ms;
    }
}

TEST_F (HostFixture, OpeningOverAClosingHostTakesItsCurrentLevel)
{
    auto& first = add (new juce::Component());
    first.beginOpen();
    dialog_test::finishFade (first);
    first.beginClose ({});
    first.advanceFade (first.getFadeStartMs() + 125.0); // scrim at 0.5, still its own

    auto& second = add (new juce::Component());
    second.beginOpen();
    EXPECT_FALSE (first.holdsScrim());
    // The new host goes on from 0.5 and then rises to 1, so the darkness neither jumps nor drops
    // to 0 in between.
    EXPECT_NEAR (second.getScrimLevel(), 0.5f, 1e-6);
    second.advanceFade (second.getFadeStartMs() + 250.0);
    EXPECT_EQ (second.getScrimLevel(), 1.0f);
}

TEST_F (HostFixture, ClosingHandsTheScrimToTheTopmostHostStillOpen)
{
    auto& a = add (new juce::Component());
    a.beginOpen();
    auto& b = add (new juce::Component());
    b.beginOpen();
    auto& c = add (new juce::Component());
    c.beginOpen();
    dialog_test::finishFade (a);
    dialog_test::finishFade (b);
    dialog_test::finishFade (c);

    b.beginClose ({}); // b does not hold the scrim: nothing moves
    EXPECT_TRUE (c.holdsScrim());
    c.beginClose ({}); // b is closing: a gets it
    EXPECT_TRUE (a.holdsScrim());
    EXPECT_FALSE (b.holdsScrim());
    EXPECT_FALSE (c.holdsScrim());
}

TEST (ModalTransitionHost, ScrimAlphaByte)
{
    struct Case { float level; int alpha; };
    // The level is scaled by 0.55 x 255 and then limited to a byte: 0.5 gives 70.1 and so 70,
    // while 2.0 would give 280.5 and stops at 255. Negative levels give 0.
    for (const auto& c : { Case { -1.0f, 0 }, Case { 0.0f, 0 }, Case { 0.5f, 70 }, Case { 1.0f, 140 }, Case { 2.0f, 255 } })
        EXPECT_EQ ((int) ModalTransitionHost::scrimAlphaFor (c.level), c.alpha) << c.level;
}

// --- EmbeddedDialogHost: centring, keys, results ---------------------------

struct ReturnCard : TobDialog::TobModalContent
{
    explicit ReturnCard (bool acceptsReturn, int w = 480, int h = 180) : accepts (acceptsReturn) { setSize (w, h); }
    bool acceptsReturnKey() const override { return accepts; }
    bool accepts;
};

TEST (EmbeddedDialogHost, CentresItsCardAndSizesAnEmptyOne)
{
    struct Case { int w, h; juce::Rectangle<int> expected; };
    // Each offset is half of the space left in 752 x 480. For 480 x 180 that is 272 / 2 = 136 and
    // 300 / 2 = 150; for 641 x 385 the halves 55.5 and 47.5 become 55 and 47. A missing width or
    // height is replaced on its own, so 300 x 0 keeps its width and gets the height 384.
    const Case cases[] = {
        { 480, 180, { 136, 150, 480, 180 } },
        { 641, 385, { 55, 47, 641, 385 } },   // halves truncated
        { 0, 0, { 56, 48, 640, 384 } },       // no size: 640 x 384
        { 300, 0, { 226, 48, 300, 384 } },
    };
    for (const auto& c : cases)
    {
        TobDialog::EmbeddedDialogHost host (new ReturnCard (true, c.w, c.h), nullptr);
        host.setBounds (0, 0, 752, 480);
        EXPECT_EQ (host.getContent()->getBounds(), c.expected) << c.w << "x" << c.h;
    }
}

TEST (EmbeddedDialogHost, KeysGiveResults)
{
    struct Case { bool hasCard; bool acceptsReturn; juce::KeyPress key; bool consumed; int result; };
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto cmd = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    // Return gives 1 and Escape gives 0; -1 means the callback did not run. A card that refuses
    // plain Return still accepts it with Ctrl or Cmd. Without a card Return does nothing, but
    // Escape still closes with 0.
    const Case cases[] = {
        { true, true, dialog_test::returnKey(), true, 1 },
        { true, true, dialog_test::returnKey (ctrl), true, 1 },
        { true, false, dialog_test::returnKey(), false, -1 },
        { true, false, dialog_test::returnKey (ctrl), true, 1 },
        { true, false, dialog_test::returnKey (cmd), true, 1 },
        { true, true, dialog_test::escapeKey(), true, 0 },
        { true, true, juce::KeyPress ('a'), false, -1 },
        { true, true, juce::KeyPress (juce::KeyPress::spaceKey), false, -1 },
        { false, true, dialog_test::returnKey (ctrl), false, -1 },
        { false, true, dialog_test::escapeKey(), true, 0 },
    };

    for (const auto& c : cases)
    {
        // Counted apart from the value, so that a callback run twice with the same result is
        // noticed.
        int result = -1, calls = 0;
        TobDialog::EmbeddedDialogHost host (c.hasCard ? new ReturnCard (c.acceptsReturn) : nullptr,
                                            [&] (int r) { result = r; ++calls; });
        EXPECT_EQ (host.keyPressed (c.key), c.consumed) << c.key.getTextDescription();
        EXPECT_EQ (result, c.result) << c.key.getTextDescription();
        EXPECT_EQ (calls, c.result < 0 ? 0 : 1);

        // An empty callback: the same keys are consumed, nothing is called.
        TobDialog::EmbeddedDialogHost quiet (c.hasCard ? new ReturnCard (c.acceptsReturn) : nullptr, nullptr);
        EXPECT_EQ (quiet.keyPressed (c.key), c.consumed);
    }
}

// A closing dialog has given its result: keys typed during its fade-out go on
// to the editor under it (the shortcuts act at once), and none gives a result.
TEST (EmbeddedDialogHost, ClosingPassesEveryKeyOnAndGivesNoResult)
{
    int calls = 0;
    juce::Component parent;
    TobDialog::EmbeddedDialogHost host (new ReturnCard (true), [&] (int) { ++calls; });
    parent.addAndMakeVisible (host);
    // No fade step follows, so the host stays in its closing state while the keys arrive.
    host.beginClose ({});
    for (const auto& key : { dialog_test::returnKey(), dialog_test::escapeKey(), juce::KeyPress ('a') })
        EXPECT_FALSE (host.keyPressed (key));
    EXPECT_EQ (calls, 0);
}
} // namespace
