// The logo's hit area: its highlight eases in and out over 250 ms from wherever
// the last fade had got to, and its look-and-feel draws that level.
#include <gtest/gtest.h>

#include "ui/editor/InfoPanelToggleButton.h"
#include "ui/kit/KitTestHelpers.h"
#include "ui/kit/KitTestSupport.h"

namespace
{
using kit_test::mouseEvent;

// Runs the button on a fake clock, so a fade moves only when a test calls advance() and no test
// waits in real time.
struct ToggleFixture : ::testing::Test
{
    ToggleFixture() { button.setSize (128, 64); }

    void advance (juce::uint32 ms)
    {
        // The clock moves first, so that the tick works out the level for the new time.
        clock.nowMs += ms;
        button.tick();
    }
    juce::MouseEvent event (juce::ModifierKeys mods = {})
    {
        return mouseEvent (button, { 20.0f, 20.0f }, mods, { 20.0f, 20.0f });
    }
    juce::Image render()
    {
        return kit_test::render (128, 64, [this] (juce::Graphics& g) { button.paintEntireComponent (g, true); });
    }

    // Declared before the button, which is built from clock.fn(): members are initialised in this
    // order.
    kit_test::FakeClock clock;
    InfoPanelToggleButton button { clock.fn() };
};

TEST_F (ToggleFixture, IsAnInvisibleButtonThatTakesNoFocus)
{
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    EXPECT_TRUE (button.getButtonText().isEmpty());
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        EXPECT_TRUE (button.findColour (id).isTransparent());
    EXPECT_EQ (button.getHoverLevel(), 0.0f);
    EXPECT_TRUE (kit_test::paintedBounds (render()).isEmpty()); // nothing at rest
}

TEST_F (ToggleFixture, HoverEasesInAndOutWithSmoothstepFromWhereItIs)
{
    button.mouseEnter (event());
    EXPECT_TRUE (button.isFading());
    EXPECT_EQ (button.getTargetLevel(), 1.0f);

    struct Step { juce::uint32 ms; float level; };
    // The steps add up to 50, 125 and 250 ms. At 50 ms, t = 50 / 250 = 0.2 and t * t * (3 - 2t) =
    // 0.04 * 2.6 = 0.104.
    for (auto s : { Step { 50, 0.104f }, Step { 75, 0.5f }, Step { 125, 1.0f } })
    {
        advance (s.ms);
        EXPECT_NEAR (button.getHoverLevel(), s.level, 1e-3) << s.ms;
    }
    EXPECT_FALSE (button.isFading());
    EXPECT_EQ (kit_test::paintedBounds (render()), juce::Rectangle<int> (0, 0, 128, 64));

    // A fade reversed half-way starts from the level reached.
    button.mouseExit (event());
    advance (125);
    const float reached = button.getHoverLevel();
    EXPECT_NEAR (reached, 0.5f, 1e-3);
    button.mouseEnter (event());
    advance (125);
    // The new fade takes a full 250 ms although only half the range is left: at 125 ms it has
    // covered half of the rest, 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_NEAR (button.getHoverLevel(), reached + (1.0f - reached) * 0.5f, 1e-3);
    button.mouseExit (event());
    advance (250);
    EXPECT_EQ (button.getHoverLevel(), 0.0f);
    EXPECT_FALSE (button.isFading());
}

TEST_F (ToggleFixture, PressRaisesTheHighlight)
{
    // No mouseEnter comes first, so the press alone has to start the fade.
    button.mouseDown (event (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (button.getTargetLevel(), 1.0f);
    advance (250);
    EXPECT_EQ (button.getHoverLevel(), 1.0f);
}
} // namespace
