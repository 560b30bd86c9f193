/*
 * Steps the fade by hand: each call gets its time in milliseconds, and a start gets the alpha to
 * begin from, so no clock or message loop is needed. A fade lasts 250 ms whatever alpha it starts
 * from.
 */
#include <gtest/gtest.h>

#include "ui/rescale/MenuFade.h"

using tobRescale::MenuFade;
using State = MenuFade::State;
using Step = MenuFade::Step;

namespace
{
TEST (MenuFade, OpensFadesInAndClosesFadingOut)
{
    MenuFade fade;
    EXPECT_EQ (fade.getState(), State::closed);
    EXPECT_FALSE (fade.startClosing (0.0f, 0));   // nothing to close

    fade.startOpening (0.0f, 1000);
    EXPECT_EQ (fade.getState(), State::opening);
    EXPECT_FLOAT_EQ (fade.alphaAt (1000), 0.0f);
    EXPECT_FLOAT_EQ (fade.alphaAt (1125), 0.5f);
    EXPECT_EQ (fade.advance (1249), Step::none);
    EXPECT_EQ (fade.advance (1250), Step::opened);
    EXPECT_EQ (fade.getState(), State::open);
    EXPECT_FLOAT_EQ (fade.alphaAt (5000), 1.0f);
    EXPECT_EQ (fade.advance (5000), Step::none);

    EXPECT_TRUE (fade.startClosing (1.0f, 6000));
    EXPECT_EQ (fade.getState(), State::closing);
    EXPECT_FALSE (fade.startClosing (0.8f, 6010));  // a second close while fading changes nothing
    // The first close still counts: 1 - 50 / 250 = 0.8. Had the second one restarted the fade, the
    // alpha would be about 0.67.
    EXPECT_FLOAT_EQ (fade.alphaAt (6050), 0.8f);
    EXPECT_EQ (fade.advance (6250), Step::closed);
    EXPECT_EQ (fade.getState(), State::closing);    // until the box is removed
    fade.reset();
    EXPECT_EQ (fade.getState(), State::closed);
}

TEST (MenuFade, ClosingWhileOpeningStartsFromTheReachedAlpha)
{
    MenuFade fade;
    fade.startOpening (0.0f, 0);
    const float reached = fade.alphaAt (100);
    EXPECT_FLOAT_EQ (reached, 0.4f);
    EXPECT_TRUE (fade.startClosing (reached, 100));
    EXPECT_FLOAT_EQ (fade.alphaAt (100), 0.4f);
    // Half of the 250 ms has passed, so half of the starting 0.4 is left.
    EXPECT_FLOAT_EQ (fade.alphaAt (225), 0.2f);

    // Reopened while closing: fades in from where it was.
    fade.startOpening (fade.alphaAt (225), 225);
    EXPECT_EQ (fade.getState(), State::opening);
    EXPECT_FLOAT_EQ (fade.alphaAt (225), 0.2f);
    EXPECT_EQ (fade.advance (475), Step::opened);
}
} // namespace
