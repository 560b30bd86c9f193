// The project's patches of JUCE's X11 windowing for window managers that frame
// a window: one that frames it without reporting the frame (twm), where no
// window manager runs; and where a top-level window's place comes from, under a
// framing window manager of the test's own.
#include <gtest/gtest.h>

#include "ui/DesktopWindowSupport.h"
#include "ui/e2e/support/FramingWindowManager.h"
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

// A window manager that frames a window when it opens (openbox) puts it into a
// new frame at the screen's top-left corner first and places the frame after;
// it answers the window's requests one by one. On a busy machine the program
// reads its window's place back in between: after the reparenting, while the
// frame is at 0,0, or after a report of its first size once it had asked for
// its own. What it takes then must be a place the window manager reported
// (JUCE sends its window's bounds back at its first paint, the Standalone saves
// them): the window ends where it asked to go.
TEST (JuceX11Frame, AWindowTakesOnlyAPlaceTheWindowManagerReported)
{
    struct Case { const char* name; int firstAnswers; };
    const Case cases[] = {
        { "read after it was put into a frame at 0,0", -1 },
        { "read after its first size was reported", 1 },
    };
    const juce::Rectangle<int> wanted { 300, 200, 400, 300 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        e2e::FramingWindowManager windowManager;
        if (! windowManager.isValid())
            GTEST_SKIP() << "no X server, or another window manager runs";
        PlainWindow window;
        window.setBounds (0, 0, 128, 128);
        window.addToDesktop (0);
        window.setBounds (wanted);
        window.setVisible (true);
        ui_test::sendJuceXRequests();
        const auto windowId = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();

        windowManager.answer (c.firstAnswers);
        ui_test::pumpUntil ([] { return false; }, 300);
        EXPECT_EQ (window.getBounds().toString(), wanted.toString()) << "taken from the X server before the window manager reported it";

        ui_test::pumpUntil ([&] {
            windowManager.placeFrames();
            return windowManager.answer() == 0 && windowManager.placeOf (windowId) == wanted.getPosition()
                   && window.getBounds() == wanted;
        }, 1000);
        EXPECT_EQ (windowManager.placeOf (windowId).toString(), wanted.getPosition().toString());
        EXPECT_EQ (window.getBounds().toString(), wanted.toString());
        window.removeFromDesktop();
    }
}
} // namespace
