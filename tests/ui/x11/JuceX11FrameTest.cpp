// The project's patch of JUCE's X11 windowing for window managers that frame a
// window without reporting the frame (twm), where no window manager runs.
#include <gtest/gtest.h>

#include "ui/DesktopWindowSupport.h"
#include "ui/support/JuceXRequests.h"

namespace
{
struct PlainWindow : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }
};

// X requests JUCE sends to move `window` back and forth a few times.
unsigned long requestsToMove (juce::Component& window)
{
    ui_test::pumpUntil ([] { return false; }, 100);
    const auto before = ui_test::juceXRequestsSent();
    for (int i = 0; i < 4; ++i)
        window.setTopLeftPosition (120 + 10 * (i % 2), 100);
    return ui_test::juceXRequestsSent() - before;
}

// The patch looks at a shown top-level window (XQueryTree) when it is sent a
// position and is not known to be framed. One found not framed is not looked
// at again until it is reparented: moving it costs as many requests as moving
// a window the patch leaves alone (a menu's).
TEST (JuceX11Frame, AWindowFoundNotFramedIsNotLookedAtForEachPositionSent)
{
    PlainWindow topLevel, temporary;
    ui_test::DesktopWindow placedTemporary (temporary); // also skips the test without an X server
    if (placedTemporary.peer() == nullptr || ui_test::juceXRequestsSent() == 0)
        GTEST_SKIP() << "no X server";
    topLevel.addToDesktop (0);
    for (auto* w : { &topLevel, &temporary })
    {
        w->setBounds (100, 100, 200, 150);
        w->setVisible (true);
    }
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return topLevel.isShowing() && temporary.isShowing(); }));
    topLevel.setTopLeftPosition (110, 100); // the first position sent once shown: looked at

    EXPECT_EQ (requestsToMove (topLevel), requestsToMove (temporary));
    topLevel.removeFromDesktop();
}
} // namespace
