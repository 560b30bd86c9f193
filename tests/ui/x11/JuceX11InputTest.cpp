// JUCE's X11 input handling (with the project's patches to it) under real X
// input: events sent through the X server's XTest extension from a connection
// of the test's own, as a user's devices send them.
#include <gtest/gtest.h>

#include "ui/DesktopWindowSupport.h"
#include "ui/e2e/support/RealInput.h"

#include <functional>
#include <vector>

namespace
{
// A window's content that takes the keyboard and notes what reaches it.
struct InputLog : juce::Component
{
    std::vector<juce::KeyPress> keys;
    int keyReleases = 0;
    int mouseDowns = 0;
    int mouseUps = 0;
    int moves = 0;
    juce::uint32 lastEventMs = 0;

    InputLog()
    {
        setWantsKeyboardFocus (true);
        setSize (300, 200);
    }

    void clear()
    {
        keys.clear();
        keyReleases = mouseDowns = mouseUps = moves = 0;
        lastEventMs = 0;
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        keys.push_back (key);
        return noted();
    }
    bool keyStateChanged (bool isDown) override
    {
        if (! isDown)
            ++keyReleases;
        return noted();
    }
    void mouseDown (const juce::MouseEvent&) override { ++mouseDowns, noted(); }
    void mouseUp (const juce::MouseEvent&) override { ++mouseUps, noted(); }
    void mouseMove (const juce::MouseEvent&) override { ++moves, noted(); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    bool noted()
    {
        lastEventMs = juce::Time::getMillisecondCounter();
        return true;
    }
};

// Runs `fn` once from a timer callback; stops with the object.
struct OneShotTimer : juce::Timer
{
    explicit OneShotTimer (std::function<void()> f) : fn (std::move (f)) { startTimer (1); }
    ~OneShotTimer() override { stopTimer(); }
    void timerCallback() override
    {
        stopTimer();
        fn();
    }
    std::function<void()> fn;
};

struct JuceX11Input : ::testing::Test
{
    InputLog content;
    std::unique_ptr<ui_test::DesktopWindow> window;
    e2e::RealInput input;
    juce::Point<int> pointerBefore;

    void SetUp() override
    {
        window = std::make_unique<ui_test::DesktopWindow> (content);
        if (! window->hasFocus() || ! input.isAvailable())
            GTEST_SKIP() << "no X server with XTest and keyboard focus (run under xvfb-run)";
        pointerBefore = input.pointer();
        content.grabKeyboardFocus();
        input.moveTo (centre());
        ASSERT_TRUE (ui_test::pumpUntil ([this] { return content.hasKeyboardFocus (false) && content.isMouseOver(); }));
        settle();
    }

    void TearDown() override
    {
        window.reset();
        input.moveTo (pointerBefore);
    }

    juce::Point<int> centre() const { return content.getScreenBounds().getCentre(); }
    unsigned long windowId() const { return (unsigned long) (juce::pointer_sized_uint) window->peer()->getNativeHandle(); }

    // Lets what is under way (paints and their completion events) end, so that
    // nothing else arrives from the X server afterwards.
    void settle()
    {
        ui_test::pumpUntil ([] { return false; }, 150);
        content.clear();
    }
};

// A round trip to the X server made outside JUCE's X event callback (here from
// a timer, as Desktop's mouse poll and the window checks of timers make them)
// reads the events that came before its reply into Xlib's queue. JUCE waits
// for its connection to become readable, and the socket is empty by then: the
// events waited until some other event came in.
TEST_F (JuceX11Input, EventsReadDuringATimersRoundTripAreHandledWithoutFurtherInput)
{
    struct Case
    {
        const char* what;
        std::function<void (JuceX11Input&)> send;
        std::function<bool (const InputLog&)> arrived;
    };
    const Case cases[] = {
        { "key stroke", [] (JuceX11Input& t) { t.input.key ("a"); },
          [] (const InputLog& log) { return log.keys.size() == 1 && log.keyReleases == 1; } },
        { "click with a still pointer", [] (JuceX11Input& t) { t.input.press(); t.input.release(); },
          [] (const InputLog& log) { return log.mouseDowns == 1 && log.mouseUps == 1; } },
        { "pointer move", [] (JuceX11Input& t) { t.input.moveTo (t.centre() + juce::Point<int> (12, 7)); },
          [] (const InputLog& log) { return log.moves > 0; } },
    };

    for (const auto& c : cases)
    {
        settle();
        juce::uint32 readAtMs = 0;
        const OneShotTimer timer ([&] {
            c.send (*this); // sent and taken in by the X server before it returns
            juce::Desktop::getMousePosition(); // XQueryPointer on JUCE's connection
            readAtMs = juce::Time::getMillisecondCounter();
        });
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return readAtMs != 0; })) << c.what;

        EXPECT_TRUE (ui_test::pumpUntil ([&] { return c.arrived (content); }, 500))
            << c.what << ": not handled within 500 ms of the round trip";
        if (content.lastEventMs != 0)
            RecordProperty (juce::String (c.what).replaceCharacter (' ', '_').toStdString() + "_delay_ms",
                            (int) (content.lastEventMs - readAtMs));
    }
}

// Modifier keys released while another window has the keyboard (Alt+Tab to
// another program: the Alt release goes there) are not held afterwards, when
// the keys come back: a Return typed then is a plain Return.
TEST_F (JuceX11Input, AModifierReleasedElsewhereIsNotHeldWhenTheKeysComeBack)
{
    struct Case
    {
        const char* modifier;
        juce::ModifierKeys::Flags flag;
        const char* key;
        int keyCode;
    };
    const Case cases[] = {
        { "Alt_L", juce::ModifierKeys::altModifier, "Return", juce::KeyPress::returnKey },
        { "Alt_L", juce::ModifierKeys::altModifier, "d", 'd' },
        { "Control_L", juce::ModifierKeys::ctrlModifier, "Return", juce::KeyPress::returnKey },
        { "Shift_L", juce::ModifierKeys::shiftModifier, "Return", juce::KeyPress::returnKey },
    };

    for (const auto& c : cases)
    {
        const auto what = juce::String (c.modifier) + " then " + c.key;
        settle();
        input.keyDown (c.modifier);
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return juce::ModifierKeys::currentModifiers.testFlags (c.flag); }))
            << what << ": the modifier's press did not arrive";

        input.focusOtherProgram();
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! window->hasFocus(); })) << what;
        input.keyUp (c.modifier);
        input.focusWindow (windowId());
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return window->hasFocus() && content.hasKeyboardFocus (false); })) << what;

        input.key (c.key);
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! content.keys.empty(); })) << what << ": no key arrived";
        EXPECT_EQ (content.keys.front().getKeyCode(), c.keyCode) << what;
        EXPECT_FALSE (content.keys.front().getModifiers().testFlags (c.flag)) << what << ": still held";
        EXPECT_FALSE (juce::ModifierKeys::currentModifiers.isAnyModifierKeyDown()) << what;
    }
}

// A press on a window without the keyboard asks for it, and JUCE reads the
// press a moment after it was made (tens of milliseconds when busy). A program
// the user went to in that moment (a window switch right after a tap) keeps the
// keyboard; a press with nothing after it still gives the window the keyboard.
TEST_F (JuceX11Input, AProgramTheUserWentToRightAfterAPressKeepsTheKeyboard)
{
    input.focusOtherProgram();
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! window->hasFocus(); }));
    settle();

    input.press();
    input.release();
    // Not read yet: this thread runs JUCE's loop. The switch comes a few
    // milliseconds later, as a user's does (the server's clock counts them).
    juce::Thread::sleep (5);
    input.focusOtherProgram();
    const auto other = input.focusedWindow();
    ASSERT_NE (other, windowId());

    ASSERT_TRUE (ui_test::pumpUntil ([&] { return content.mouseUps > 0; })) << "the tap did not arrive";
    ui_test::pumpUntil ([] { return false; }, 100);
    EXPECT_EQ (input.focusedWindow(), other) << "the tap took the keyboard back from the program switched to";
    EXPECT_FALSE (window->hasFocus());

    input.press();
    input.release();
    EXPECT_TRUE (ui_test::pumpUntil ([&] { return input.focusedWindow() == windowId() && content.hasKeyboardFocus (false); }))
        << "a press with no switch after it left the keyboard elsewhere";
}

// A DocumentWindow's title-bar buttons take a press only while the window is
// active. A window manager that gives the keyboard to the window under the
// pointer (twm) can do so after a click's press was sent and before JUCE reads
// it: JUCE then reads the press first, while the window already has the focus
// and the notice of it comes next. The press must reach the close button, with
// the button let go at once (a tap) or a moment later (a mouse).
TEST (JuceX11Focus, APressThatComesBeforeTheFocusNoticeReachesATitleBarButton)
{
    struct Window : juce::DocumentWindow
    {
        int closes = 0;
        Window() : juce::DocumentWindow ("focus", juce::Colours::darkgrey, juce::DocumentWindow::closeButton)
        {
            setUsingNativeTitleBar (false);
            setBounds (200, 150, 320, 200);
        }
        void closeButtonPressed() override { ++closes; }
    };
    struct Case { const char* name; int heldMs; };
    const Case cases[] = { { "tap", 0 }, { "held 80 ms", 80 } };

    e2e::RealInput input;
    if (! input.isAvailable())
        GTEST_SKIP() << "no X server with XTest (run under xvfb-run)";
    const auto pointerBefore = input.pointer();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Window window;
        window.setVisible (true);
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }));
        const auto windowId = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        // Active, its focus notice handled; then another program has the keyboard.
        input.focusWindow (windowId);
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return window.isActiveWindow() && window.getPeer()->isFocused(); }));
        ui_test::pumpUntil ([] { return false; }, 100);
        input.focusOtherProgram();
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! window.isActiveWindow(); }));
        auto* close = window.getCloseButton();
        ASSERT_NE (close, nullptr);
        ui_test::pumpUntil ([] { return false; }, 100);

        input.moveTo (close->getScreenBounds().getCentre());
        input.press();
        input.focusWindow (windowId); // the window manager, on the pointer's entering
        if (c.heldMs > 0)
            ui_test::pumpUntil ([] { return false; }, c.heldMs);
        input.release();

        EXPECT_TRUE (ui_test::pumpUntil ([&] { return window.closes > 0; }, 500)) << "the press was lost";
        EXPECT_EQ (window.closes, 1);
    }
    input.moveTo (pointerBefore);
}
} // namespace
