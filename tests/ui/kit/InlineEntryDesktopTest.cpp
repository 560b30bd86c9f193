// Typed value entry in a real window on the X server: real keyboard focus,
// key presses and mouse clicks delivered through the window's peer.
#include <gtest/gtest.h>

#include <array>
#include <dlfcn.h>

#include "ui/DesktopWindowSupport.h"
#include "ui/e2e/support/ForeignWindow.h"
#include "ui/e2e/support/RealInput.h"
#include "ui/kit/EntryField.h"
#include "ui/kit/InlineInputCapsule.h"
#include "ui/kit/InteractiveSlider.h"
#include "ui/kit/NativeFocusProbe.h"

namespace
{
struct EntryWindow : juce::Component
{
    // The sliders' clock runs this far ahead of the millisecond counter: a
    // test moves their fades on without waiting.
    juce::uint32 clockAheadMs = 0;
    InteractiveSlider::Clock clock = [this] { return juce::Time::getMillisecondCounter() + clockAheadMs; };
    InteractiveSlider plain { clock }; // no caption: the label editor
    std::unique_ptr<InteractiveSlider> captionedOwner = std::make_unique<InteractiveSlider> (clock);
    InteractiveSlider& captioned = *captionedOwner; // caption: the capsule
    juce::Label caption;
    juce::TextButton other { "other" };
    int otherClicks = 0;
    int plainChanges = 0;
    int captionedChanges = 0;

    // Both entries, each with a value to type into it.
    struct Entry
    {
        const char* what;
        InteractiveSlider& slider;
        const int& changes;
        const char* typed;
    };
    std::array<Entry, 2> entriesTyping (const char* intoTheLabel, const char* intoTheCapsule)
    {
        return { { { "label editor", plain, plainChanges, intoTheLabel }, { "capsule", captioned, captionedChanges, intoTheCapsule } } };
    }

    EntryWindow()
    {
        for (auto* s : { &plain, &captioned })
        {
            s->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            addAndMakeVisible (*s);
        }
        plain.setRange (0.0, 10.0);
        plain.setValue (5.0, juce::dontSendNotification);
        plain.setBounds (20, 100, 80, 80);
        plain.onValueChange = [this] { ++plainChanges; };

        captioned.setRange (-5.0, 5.0);
        captioned.setValue (0.0, juce::dontSendNotification);
        captioned.setBounds (200, 100, 80, 80);
        captioned.onValueChange = [this] { ++captionedChanges; };
        caption.setText ("in", juce::dontSendNotification);
        caption.setBounds (200, 60, 80, 24);
        addAndMakeVisible (caption);
        captioned.caption = &caption;
        captioned.captionText = "in";

        other.setBounds (20, 250, 100, 30);
        other.onClick = [this] { ++otherClicks; };
        addAndMakeVisible (other);
        setSize (400, 300);
    }
};

// The window's own keyboard handling (the editor's shortcuts in the plug-in):
// the window takes the keyboard and counts the keys that reach it.
struct WindowKeys : juce::KeyListener
{
    explicit WindowKeys (juce::Component& w) : window (w)
    {
        window.setWantsKeyboardFocus (true);
        window.addKeyListener (this);
    }
    ~WindowKeys() override { window.removeKeyListener (this); }
    bool keyPressed (const juce::KeyPress&, juce::Component*) override
    {
        ++keys;
        return true;
    }

    juce::Component& window;
    int keys = 0;
};

struct InlineEntryDesktop : ::testing::Test
{
    EntryWindow content;
    std::unique_ptr<ui_test::DesktopWindow> window;

    void SetUp() override
    {
        window = std::make_unique<ui_test::DesktopWindow> (content);
        if (! window->hasFocus())
            GTEST_SKIP() << "no X server with keyboard focus (run under xvfb-run)";
    }
    void TearDown() override { window.reset(); }

    juce::Point<float> centreOf (juce::Component& c) { return c.getBounds().getCentre().toFloat(); }

    juce::TextEditor* openCapsule()
    {
        window->doubleClick (centreOf (content.captioned));
        auto* capsule = content.captioned.getInlineCapsule();
        return capsule != nullptr ? &capsule->getTextField() : nullptr;
    }
};

TEST_F (InlineEntryDesktop, LabelEditorHasTheFocusAndTypedKeysCommit)
{
    window->doubleClick (centreOf (content.plain));
    auto* label = content.plain.getInlineLabel();
    ASSERT_NE (label, nullptr);
    auto* ed = label->getCurrentTextEditor();
    ASSERT_NE (ed, nullptr);
    EXPECT_TRUE (ed->hasKeyboardFocus (false));

    EXPECT_TRUE (window->type ("3.5"));
    EXPECT_EQ (ed->getText(), "3.5");
    window->key (juce::KeyPress::returnKey);
    ASSERT_TRUE (ui_test::pumpUntil ([this] { return content.plainChanges > 0; }));
    EXPECT_EQ (content.plain.getValue(), 3.5);
    EXPECT_FALSE (content.plain.isInlineEditorOpen());
    EXPECT_FLOAT_EQ (content.plain.getHighlightLevel(), 1.0f);
}

TEST_F (InlineEntryDesktop, LabelEditorClickElsewhereDiscardsTheTyping)
{
    window->doubleClick (centreOf (content.plain));
    ASSERT_NE (content.plain.getInlineLabel(), nullptr);
    window->type ("9");
    window->click (centreOf (content.other));
    ui_test::pumpUntil ([this] { return ! content.plain.isInlineEditorOpen(); });
    EXPECT_FALSE (content.plain.isInlineEditorOpen());
    EXPECT_EQ (content.plain.getValue(), 5.0);
    EXPECT_EQ (content.plainChanges, 0);
}

TEST_F (InlineEntryDesktop, CapsuleTakesTheFocusAndCommitsACommaNumber)
{
    auto* field = openCapsule();
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_EQ (content.captioned.getInlineCapsule()->getParentComponent(), &content);

    window->type ("-1,25");
    window->key (juce::KeyPress::returnKey);
    ASSERT_TRUE (ui_test::pumpUntil ([this] { return content.captioned.getInlineCapsule() == nullptr; }));
    EXPECT_EQ (content.captioned.getValue(), -1.25);
    EXPECT_EQ (content.captionedChanges, 1);
    EXPECT_EQ (content.caption.getText(), "-1.25");
}

TEST_F (InlineEntryDesktop, CapsuleCancelsOnEscapeOnAClickOutsideAndOnFocusLoss)
{
    struct Case { const char* what; std::function<void (InlineEntryDesktop&)> cancel; int otherClicks; };
    const Case cases[] = {
        { "escape", [] (InlineEntryDesktop& t) { t.window->key (juce::KeyPress::escapeKey); }, 0 },
        // The press cancels the entry and still reaches the control it lands on.
        { "click outside", [] (InlineEntryDesktop& t) { t.window->click (t.centreOf (t.content.other)); }, 1 },
        { "focus moved", [] (InlineEntryDesktop& t) {
              t.content.other.setWantsKeyboardFocus (true);
              t.content.other.grabKeyboardFocus(); }, 0 },
    };
    for (const auto& c : cases)
    {
        content.otherClicks = 0;
        auto* field = openCapsule();
        ASSERT_NE (field, nullptr) << c.what;
        window->type ("4");
        c.cancel (*this);
        EXPECT_TRUE (ui_test::pumpUntil ([this] { return content.captioned.getInlineCapsule() == nullptr; })) << c.what;
        EXPECT_EQ (content.captioned.getValue(), 0.0) << c.what;
        EXPECT_EQ (content.captionedChanges, 0) << c.what;
        EXPECT_EQ (content.caption.getText(), "in") << c.what;
        EXPECT_EQ (content.otherClicks, c.otherClicks) << c.what;
        ui_test::pumpUntil ([this] { return content.caption.getAlpha() >= 1.0f; });
        EXPECT_FLOAT_EQ (content.caption.getAlpha(), 1.0f) << c.what;
    }
}

TEST_F (InlineEntryDesktop, DestroyingTheSliderWithAFocusedCapsuleCallsNothingAndStopsListening)
{
    auto* field = openCapsule();
    ASSERT_NE (field, nullptr);
    window->type ("3");
    juce::Component::SafePointer<InlineInputCapsule> capsule (content.captioned.getInlineCapsule());

    ASSERT_TRUE (field->hasKeyboardFocus (false));
    content.captionedOwner.reset(); // the field still holds the keyboard focus
    EXPECT_EQ (capsule.getComponent(), nullptr);
    EXPECT_EQ (content.captionedChanges, 0);

    // The capsule no longer listens to the desktop: presses anywhere are harmless.
    window->click (centreOf (content.other));
    window->click ({ 5.0f, 5.0f });
    window->click ({ 240.0f, 72.0f }); // where the capsule was
    ui_test::pumpUntil ([] { return false; }, 60);
    EXPECT_EQ (content.otherClicks, 1);
    EXPECT_EQ (content.caption.getText(), "in");
}
// An entry that closes with the keyboard gives it back to the window's own
// keyboard handling (here the window itself, the editor in the plug-in), so the
// next key is a shortcut again at once; a click on another control that takes
// the keyboard leaves it there (its keys still reach the window's handling).
TEST_F (InlineEntryDesktop, ClosingAnEntryGivesTheKeyboardBackToTheWindow)
{
    WindowKeys shortcuts (content);

    struct Entry
    {
        const char* what;
        InteractiveSlider& slider;
    };
    const Entry entries[] { { "label editor", content.plain }, { "capsule", content.captioned } };
    struct Case
    {
        const char* what;
        std::function<void (InlineEntryDesktop&)> close;
        juce::Component& keyboardAfter;
        bool focusNoticeAfterReturn = false;
    };
    const Case cases[] {
        { "Return", [] (InlineEntryDesktop& t) { t.window->key (juce::KeyPress::returnKey); }, content },
        { "Escape", [] (InlineEntryDesktop& t) { t.window->key (juce::KeyPress::escapeKey); }, content },
        { "a click on another control", [] (InlineEntryDesktop& t) { t.window->click (t.centreOf (t.content.other)); }, content.other },
        // The window's notice of having the keyboard again, late behind a tap,
        // silently hands it to the control that had it: a closing entry leaves it there.
        { "Return, then the window's late focus notice",
          [] (InlineEntryDesktop& t) {
              t.window->key (juce::KeyPress::returnKey);
              t.window->peer()->handleFocusGain();
          },
          content.other, true },
    };
    auto* peer = window->peer();
    for (const auto& e : entries)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (e.what) + ", " + c.what);
            const auto before = e.slider.getValue();
            if (c.focusNoticeAfterReturn)
            {
                content.other.grabKeyboardFocus();
                peer->handleFocusLoss();
            }
            window->doubleClick (centreOf (e.slider));
            ASSERT_TRUE (e.slider.isInlineEditorOpen());
            window->type ("1");
            c.close (*this);
            ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! e.slider.isInlineEditorOpen(); }));

            EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &c.keyboardAfter);
            shortcuts.keys = 0;
            window->type ("i");
            EXPECT_EQ (shortcuts.keys, 1);

            e.slider.setValue (before, juce::dontSendNotification);
            ui_test::pumpUntil ([&] { return e.slider.getInlineCapsule() == nullptr; }, 500);
            window->click ({ 350.0f, 20.0f });
        }
    }
}

// In a host the window's keyboard focus settles on the host's time. Both
// entries keep the keyboard when the window's own focus notice is handled only
// after the double-click (a touchpad's tap), and when the X server's focus
// leaves the window for no window once, right after opening, with the pointer
// still over it. Once something is typed, or with the pointer gone elsewhere
// (the user clicked into another window), a loss of the window's keyboard ends
// the entry as before. (Where else the keyboard may go: InlineEntryInAHostWindow.)
TEST_F (InlineEntryDesktop, EntriesKeepTheKeyboardWhileTheWindowsFocusSettles)
{
    struct Entry
    {
        const char* what;
        InteractiveSlider& slider;
        const int& changes;
        double typedValue;
    };
    const Entry entries[] { { "label editor", content.plain, content.plainChanges, 3.5 },
                            { "capsule", content.captioned, content.captionedChanges, -1.5 } };

    enum class Settling
    {
        focusNoticeAfterTheDoubleClick,
        hostTakesTheKeyboardOnce,
        windowLosesTheKeyboardAfterTyping,
        userGoesToAnotherWindow
    };
    struct Case
    {
        const char* what;
        Settling settling;
        bool commits;
    };
    const Case cases[] { { "focus notice after the double-click", Settling::focusNoticeAfterTheDoubleClick, true },
                         { "host takes the keyboard once", Settling::hostTakesTheKeyboardOnce, true },
                         { "window loses the keyboard after typing", Settling::windowLosesTheKeyboardAfterTyping, false },
                         { "user goes to another window", Settling::userGoesToAnotherWindow, false } };

    auto* peer = window->peer();
    e2e::RealInput input;
    ASSERT_TRUE (input.isAvailable());
    content.other.setWantsKeyboardFocus (true);
    // The cases move the real pointer; the tests after these find it where it was.
    const juce::ScopeGuard pointerBack { [was = juce::Desktop::getMousePosition()] { juce::Desktop::setMousePosition (was); } };
    for (const auto& e : entries)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (e.what) + ", " + c.what);
            juce::Desktop::setMousePosition (e.slider.getScreenBounds().getCentre()); // where the user double-clicks
            const auto before = e.slider.getValue();
            const auto changesBefore = e.changes;
            const auto text = juce::String (e.typedValue);

            if (c.settling == Settling::focusNoticeAfterTheDoubleClick)
            {
                // The window lost the keyboard while "other" had it; its notice of
                // having it again comes in behind the double-click.
                content.other.grabKeyboardFocus();
                peer->handleFocusLoss();
                window->doubleClick (centreOf (e.slider));
                peer->handleFocusGain();
            }
            else
            {
                window->doubleClick (centreOf (e.slider));
            }
            ASSERT_TRUE (e.slider.isInlineEditorOpen());

            if (c.settling == Settling::hostTakesTheKeyboardOnce)
                input.focusNoWindow();
            if (c.settling == Settling::windowLosesTheKeyboardAfterTyping)
            {
                window->type (text);
                peer->handleFocusLoss();
            }
            if (c.settling == Settling::userGoesToAnotherWindow)
            {
                juce::Desktop::setMousePosition (content.getScreenBounds().getBottomRight() + juce::Point<int> (50, 50));
                peer->handleFocusLoss();
            }
            ui_test::pumpUntil ([] { return false; }, 60);

            if (c.commits)
            {
                ASSERT_TRUE (e.slider.isInlineEditorOpen());
                EXPECT_TRUE (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr);
                window->type (text);
                window->key (juce::KeyPress::returnKey);
                EXPECT_TRUE (ui_test::pumpUntil ([&] { return e.changes > changesBefore; }));
                EXPECT_EQ (e.slider.getValue(), e.typedValue);
                e.slider.setValue (before, juce::dontSendNotification);
            }
            else
            {
                EXPECT_TRUE (ui_test::pumpUntil ([&] { return ! e.slider.isInlineEditorOpen(); }));
                EXPECT_EQ (e.slider.getValue(), before);
                EXPECT_EQ (e.changes, changesBefore);
            }
            peer->handleFocusGain();
            // The entry's closing fade ends, and a click elsewhere keeps the next
            // double-click from counting on from this one.
            ui_test::pumpUntil ([&] { return e.slider.getInlineCapsule() == nullptr; }, 500);
            window->click ({ 350.0f, 20.0f });
        }
    }
}
// The entries inside a host's window (another X client's), as a plug-in's
// editor is shown, with real pointer, clicks and keys through XTest and the X
// server's keyboard focus moved as hosts and window managers move it.
struct InlineEntryInAHostWindow : ::testing::Test
{
    // Another top-level window of this program (another plug-in instance's editor).
    struct KeyTaker : juce::Component
    {
        int keys = 0;
        KeyTaker()
        {
            setWantsKeyboardFocus (true);
            setBounds (600, 400, 200, 100);
        }
        bool keyPressed (const juce::KeyPress&) override
        {
            ++keys;
            return true;
        }
    };

    EntryWindow content;
    KeyTaker anotherEditor;
    e2e::RealInput input;
    const juce::Point<int> pointerWas = input.pointer();
    const juce::Point<int> hostOrigin { 100, 100 };
    e2e::ForeignWindow host { { hostOrigin.x, hostOrigin.y, 400, 300 } };
    e2e::ForeignWindow anotherProgram { { 600, 100, 300, 200 } };
    std::unique_ptr<ui_test::DesktopWindow> anotherEditorsFrame, window;

    void SetUp() override
    {
        if (! host.isValid() || ! input.isAvailable())
            GTEST_SKIP() << "no X server with XTest (run under xvfb-run)";
        anotherEditorsFrame = std::make_unique<ui_test::DesktopWindow> (anotherEditor);
        window = std::make_unique<ui_test::DesktopWindow> (content, (void*) (juce::pointer_sized_uint) host.window());
        if (! window->hasFocus())
            GTEST_SKIP() << "the window inside the host's did not get the keyboard";
    }
    void TearDown() override
    {
        window.reset();
        anotherEditorsFrame.reset();
        input.moveTo (pointerWas); // the tests after these find the pointer where it was
    }

    static unsigned long nativeWindowOf (const ui_test::DesktopWindow& w)
    {
        return (unsigned long) (juce::pointer_sized_uint) w.peer()->getNativeHandle();
    }
    unsigned long editorWindow() const { return nativeWindowOf (*window); }

    // On the screen: the host's window holds the editor's at its top left.
    juce::Point<int> centreOf (juce::Component& c) const
    {
        return hostOrigin + content.getLocalPoint (&c, c.getLocalBounds().getCentre());
    }

    void tap (juce::Point<int> screen)
    {
        input.moveTo (screen);
        ui_test::pumpUntil ([] { return false; }, 30);
        input.press();
        input.release();
    }

    // After the value was typed and Return pressed: the entry took it with the
    // keyboard on the editor's window, or it had ended, the value and the
    // keyboard left where they were (at `keyboardAt`).
    void expectTheTyping (const EntryWindow::Entry& e, bool taken, double before, int changesBefore, unsigned long keyboardAt)
    {
        if (taken)
        {
            EXPECT_TRUE (ui_test::pumpUntil ([&] { return e.changes > changesBefore; }));
            EXPECT_EQ (e.slider.getValue(), juce::String (e.typed).getDoubleValue());
            EXPECT_EQ (input.focusedWindow(), editorWindow());
            return;
        }
        EXPECT_TRUE (ui_test::pumpUntil ([&] { return ! e.slider.isInlineEditorOpen(); }));
        ui_test::pumpUntil ([] { return false; }, 100);
        EXPECT_EQ (e.slider.getValue(), before);
        EXPECT_EQ (e.changes, changesBefore);
        EXPECT_EQ (input.focusedWindow(), keyboardAt) << "the keyboard did not stay where it went";
    }

    // The keyboard back in the editor's window, the closing fade over, and a
    // click elsewhere, so the next double-click does not count on from this one.
    void startAfresh (const EntryWindow::Entry& e, double before)
    {
        e.slider.setValue (before, juce::dontSendNotification);
        ui_test::pumpUntil ([&] { return e.slider.getInlineCapsule() == nullptr; }, 500);
        tap (hostOrigin + juce::Point<int> (350, 20));
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return input.focusedWindow() == editorWindow(); }));
    }
};

// Where the X server's keyboard focus and the pointer are, seen from the
// editor's window inside the host's.
TEST_F (InlineEntryInAHostWindow, TheProbeTellsWhereTheKeyboardAndThePointerAre)
{
    using Keyboard = NativeFocusProbe::Keyboard;
    const auto look = [this] { return NativeFocusProbe::look (window->peer()->getNativeHandle()); };
    struct Case
    {
        const char* what;
        std::function<void()> moveTheKeyboard;
        Keyboard expected;
    };
    const Case cases[] {
        { "the editor's window", [this] { input.focusWindow (editorWindow()); }, Keyboard::thisWindow },
        { "the host's window, which holds it", [this] { input.focusWindow (host.window()); }, Keyboard::holdingWindow },
        { "the focus window beside it in the host's", [this] { input.focusWindow (host.focusWindow()); }, Keyboard::holdingWindow },
        { "no window", [this] { input.focusNoWindow(); }, Keyboard::noWindow },
        { "another program's window", [this] { input.focusWindow (anotherProgram.window()); }, Keyboard::otherWindow },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.moveTheKeyboard();
        EXPECT_EQ (look().keyboard, c.expected);
    }

    input.moveTo (centreOf (content.plain));
    EXPECT_TRUE (look().pointerInside);
    input.moveTo (hostOrigin + juce::Point<int> (content.getWidth() + 20, 10)); // on the host's window, beside the editor
    EXPECT_FALSE (look().pointerInside);
    EXPECT_EQ (NativeFocusProbe::look (nullptr).keyboard, Keyboard::unknown);

    // A window gone before the question arrives: nothing is known, and the
    // error goes to no handler of the process (a GTK 2 host's ends the process).
    unsigned long gone = 0;
    {
        e2e::ForeignWindow closing ({ 50, 50, 20, 20 });
        gone = closing.window();
    }
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    static int processErrors = 0;
    auto setHandler = reinterpret_cast<SetHandler> (dlsym (RTLD_DEFAULT, "XSetErrorHandler"));
    ASSERT_NE (setHandler, nullptr);
    processErrors = 0;
    const auto previous = setHandler ([] (void*, void*) { ++processErrors; return 0; });
    const auto lookAtGone = NativeFocusProbe::look ((void*) (juce::pointer_sized_uint) gone);
    setHandler (previous);
    EXPECT_EQ (lookAtGone.keyboard, Keyboard::unknown);
    EXPECT_EQ (processErrors, 0);

    // The events the server sends every client, asked for or not, are read and
    // dropped: none is left to pile up over the life of the process.
    input.remapPointerButtons();
    look();
    EXPECT_EQ (NativeFocusProbe::unreadEvents(), 0);
}

// Under a window manager with a virtual root every top-level window sits in
// it, so another program's window meets the editor's there, below the root;
// and a window manager's frame holds its own windows beside the client window
// it frames. Only a window within the editor's own top-level window (the
// client window, marked by the window manager, or the virtual root's child)
// holds it.
TEST_F (InlineEntryInAHostWindow, UnderAVirtualRootOnlyTheEditorsOwnTopLevelWindowHoldsIt)
{
    using Keyboard = NativeFocusProbe::Keyboard;
    e2e::ForeignWindow virtualRoot ({ 0, 0, 1200, 800 });
    virtualRoot.markAsVirtualRoot();
    e2e::ForeignWindow programInIt ({ 700, 450, 300, 200 }, virtualRoot.window());

    for (const bool framed : { false, true })
    {
        SCOPED_TRACE (framed ? "framed by a window manager" : "straight in the virtual root");
        // A frame's own small window beside the client stands for its title bar.
        std::unique_ptr<e2e::ForeignWindow> frame;
        if (framed)
            frame = std::make_unique<e2e::ForeignWindow> (juce::Rectangle<int> { 100, 70, 400, 330 }, virtualRoot.window());
        e2e::ForeignWindow hostInIt (framed ? juce::Rectangle<int> { 0, 30, 400, 300 } : juce::Rectangle<int> { 100, 100, 400, 300 },
                                     framed ? frame->window() : virtualRoot.window());
        if (framed)
            hostInIt.markAsClient();
        EntryWindow inner;
        ui_test::DesktopWindow editor (inner, (void*) (juce::pointer_sized_uint) hostInIt.window());
        ASSERT_NE (editor.peer(), nullptr);

        struct Case
        {
            const char* what;
            unsigned long window;
            Keyboard expected;
        };
        std::vector<Case> cases {
            { "the editor's window", nativeWindowOf (editor), Keyboard::thisWindow },
            { "the host's window, which holds it", hostInIt.window(), Keyboard::holdingWindow },
            { "the focus window beside it in the host's", hostInIt.focusWindow(), Keyboard::holdingWindow },
            { "another program's window in the virtual root", programInIt.window(), Keyboard::otherWindow },
        };
        if (framed)
            cases.push_back ({ "the frame's own window beside the client", frame->focusWindow(), Keyboard::otherWindow });
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            input.focusWindow (c.window);
            EXPECT_EQ (NativeFocusProbe::look (editor.peer()->getNativeHandle()).keyboard, c.expected);
        }
    }
}

// The host settling the click that opened the entry takes the keyboard into
// its own window (jalv.gtk3 into GTK's focus window inside the window that
// holds the editor): the entry takes it back. Any other move of the keyboard
// ends the entry and leaves the keyboard where it went: to another program's
// window or another top-level window of this program, or anywhere a second
// after opening. Nothing typed then reaches the entry.
TEST_F (InlineEntryInAHostWindow, EntriesTakeTheKeyboardBackOnlyFromTheHostSettlingTheClick)
{
    const auto entries = content.entriesTyping ("3.5", "-1.5");

    enum class Target
    {
        hostsWindow,
        hostsFocusWindow,
        anotherProgramsWindow,
        anotherEditorsWindow
    };
    struct Case
    {
        const char* what;
        Target target;
        int afterMs; // after the entry opened
        bool keeps;
    };
    const Case cases[] { { "the host's window at once", Target::hostsWindow, 0, true },
                         { "the focus window inside the host's window at once", Target::hostsFocusWindow, 0, true },
                         { "the host's window a second after opening", Target::hostsWindow, 1000, false },
                         { "another program's window at once", Target::anotherProgramsWindow, 0, false },
                         { "another program's window a second after opening", Target::anotherProgramsWindow, 1000, false },
                         { "another editor's window of this program at once", Target::anotherEditorsWindow, 0, false } };

    for (const auto& e : entries)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (e.what) + ", " + c.what);
            const auto before = e.slider.getValue();
            const auto changesBefore = e.changes;

            // A tapped double-click; the pointer rests where it was.
            tap (centreOf (e.slider));
            input.press();
            input.release();
            ASSERT_TRUE (ui_test::pumpUntil ([&] { return e.slider.isInlineEditorOpen(); }));
            if (c.afterMs > 0)
                ui_test::pumpUntil ([] { return false; }, c.afterMs);

            const auto target = c.target == Target::hostsWindow             ? host.window()
                                : c.target == Target::hostsFocusWindow     ? host.focusWindow()
                                : c.target == Target::anotherProgramsWindow ? anotherProgram.window()
                                                                            : nativeWindowOf (*anotherEditorsFrame);
            const auto keysBefore = anotherProgram.keysReceived() + anotherEditor.keys;
            input.focusWindow (target);
            ui_test::pumpUntil ([] { return false; }, 200);
            input.typeText (e.typed);
            input.key ("Return");

            expectTheTyping (e, c.keeps, before, changesBefore, target);
            if (! c.keeps && (c.target == Target::anotherProgramsWindow || c.target == Target::anotherEditorsWindow))
            {
                EXPECT_GT (anotherProgram.keysReceived() + anotherEditor.keys, keysBefore) << "the other window got none of the typing";
            }
            startAfresh (e, before);
        }
    }
}

// Another top-level window takes the keyboard at some point between the
// double-click's last release and the entry's request for it: before the
// release is handled (the user switched at once, a window popped up by
// itself), or after the host took the keyboard to settle the click, as that
// loss is noticed, before the entry looks, or between its look and its
// request. That window keeps the keyboard and everything typed; the entry ends
// and the value stays. The host's own window taking it before the release is
// handled is the host settling the click: the entry takes the keyboard.
// A press asks for the keyboard, read a moment after it was made. What took
// the keyboard in that moment decides: the host's own windows (a host that
// moves it into its window after a click) give it to the editor, another
// program (a window switch right after a tap) keeps it.
TEST_F (InlineEntryInAHostWindow, APressTakesTheKeyboardFromTheHostNeverFromAProgramSwitchedToAfterIt)
{
    struct Case
    {
        const char* tookIt;
        unsigned long window;
        bool editorGetsIt;
    };
    const Case cases[] = {
        { "the host's window", host.window(), true },
        { "the focus window beside the editor in the host's", host.focusWindow(), true },
        { "another program's window", anotherProgram.window(), false },
    };
    const auto emptySpot = hostOrigin + juce::Point<int> (350, 20);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tookIt);
        input.focusWindow (anotherProgram.window());
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! window->hasFocus(); }));
        input.moveTo (emptySpot);
        ui_test::pumpUntil ([] { return false; }, 50);

        input.press();
        input.release();
        // Not read yet: this thread runs JUCE's loop. The change comes a few
        // milliseconds later (the server's clock counts them).
        juce::Thread::sleep (5);
        input.focusWindow (c.window);
        ui_test::pumpUntil ([] { return false; }, 200);

        EXPECT_EQ (input.focusedWindow(), c.editorGetsIt ? editorWindow() : c.window);
    }
}

TEST_F (InlineEntryInAHostWindow, AWindowThatTookTheKeyboardKeepsIt)
{
    using Step = EntryField::TakeBackStep;
    const auto entries = content.entriesTyping ("4.5", "-2.5");

    enum class Taker
    {
        anotherProgramsWindow,
        poppingUp,
        hostsFocusWindow
    };
    enum class When
    {
        beforeTheReleaseIsHandled,
        lossNoticed,
        beforeTheLook,
        betweenTheLookAndTheRequest
    };
    struct Case
    {
        const char* what;
        Taker taker;
        When when;
        bool keeps;
    };
    const Case cases[] {
        { "another program's window, before the release is handled", Taker::anotherProgramsWindow, When::beforeTheReleaseIsHandled, false },
        { "a window popping up by itself, before the release is handled", Taker::poppingUp, When::beforeTheReleaseIsHandled, false },
        { "the host's focus window, before the release is handled", Taker::hostsFocusWindow, When::beforeTheReleaseIsHandled, true },
        { "another program's window, as the host's taking is noticed", Taker::anotherProgramsWindow, When::lossNoticed, false },
        { "another program's window, before the entry looks", Taker::anotherProgramsWindow, When::beforeTheLook, false },
        { "another program's window, between the look and the request", Taker::anotherProgramsWindow, When::betweenTheLookAndTheRequest, false },
    };

    const juce::ScopeGuard noHook { [] { EntryField::onTakeBackStep = nullptr; } };
    for (const auto& e : entries)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (e.what) + ", " + c.what);
            const auto before = e.slider.getValue();
            const auto changesBefore = e.changes;
            std::unique_ptr<e2e::ForeignWindow> popUp;
            const auto takerWindow = [&] {
                return c.taker == Taker::anotherProgramsWindow ? anotherProgram.window()
                       : c.taker == Taker::poppingUp    ? popUp->window()
                                                        : host.focusWindow();
            };
            const auto keysElsewhere = [&] { return anotherProgram.keysReceived() + (popUp != nullptr ? popUp->keysReceived() : 0); };
            const auto keysBefore = keysElsewhere();

            // A held double-click: the framework has handled all but the last release.
            input.moveTo (centreOf (e.slider));
            ui_test::pumpUntil ([] { return false; }, 30);
            for (const bool down : { true, false, true })
            {
                down ? input.press() : input.release();
                ASSERT_TRUE (ui_test::pumpUntil ([&] { return e.slider.isMouseButtonDown() == down; }));
            }
            input.release();
            if (c.when == When::beforeTheReleaseIsHandled)
            {
                if (c.taker == Taker::poppingUp)
                    popUp = std::make_unique<e2e::ForeignWindow> (juce::Rectangle<int> { 650, 420, 200, 120 });
                input.focusWindow (takerWindow());
                ui_test::pumpUntil ([] { return false; }, 200);
            }
            else
            {
                ASSERT_TRUE (ui_test::pumpUntil ([&] { return e.slider.isInlineEditorOpen(); }));
                ui_test::pumpUntil ([] { return false; }, 30);
                const auto step = c.when == When::lossNoticed    ? Step::lossNoticed
                                  : c.when == When::beforeTheLook ? Step::beforeTheLook
                                                                  : Step::betweenTheLookAndTheRequest;
                bool taken = false;
                EntryField::onTakeBackStep = [this, step, &takerWindow, &taken] (Step reached) {
                    if (reached != step || taken)
                        return;
                    taken = true;
                    // Between the look and the request the server serves the editor's program
                    // alone: the request is carried out after, and nothing waits for it here.
                    input.askFocusFor (takerWindow());
                    if (reached != Step::betweenTheLookAndTheRequest)
                        input.sync();
                };
                input.focusWindow (host.focusWindow()); // the host settles the click
                ui_test::pumpUntil ([] { return false; }, 200);
                EntryField::onTakeBackStep = nullptr;
            }

            input.typeText (e.typed);
            input.key ("Return");
            expectTheTyping (e, c.keeps, before, changesBefore, takerWindow());
            if (! c.keeps)
            {
                EXPECT_GT (keysElsewhere(), keysBefore) << "the window that took the keyboard got none of the typing";
            }
            startAfresh (e, before);
        }
    }
}
} // namespace

namespace
{
// A press (any button), a drag from it or a wheel turn anywhere in the window
// outside an open entry ends the entry first, its typing dropped, and then acts
// as it would without an entry; Tab takes the typed value as Return does.
// Either way the keys typed next reach the window's own handling (the editor's
// shortcuts in the plug-in), never a field. Played the way jalv.gtk3 answers a
// click: the keyboard goes to its focus window inside the host's window and
// only then back to the editor's window, so the press itself moves none of the
// framework's focus.
TEST_F (InlineEntryInAHostWindow, APressAnywhereElseEndsTheEntryBeforeItActs)
{
    WindowKeys shortcuts (content);

    const auto entries = content.entriesTyping ("3.5", "-1.5");

    enum class Then
    {
        unchanged,
        moved,
        typedValue
    };
    enum class Act
    {
        click,
        rightClick,
        dragUp,
        wheel,
        tab,
        shiftTab
    };
    enum class Where
    {
        sameControlsEdge, // outside the field that opens across its middle
        otherControl,
        emptySpot
    };
    struct Case
    {
        const char* what;
        Act act;
        Where where;
        Then value;
        int otherClicks = 0;
    };
    const Case cases[] {
        { "a press on the same control outside the field, dragged up", Act::dragUp, Where::sameControlsEdge, Then::moved },
        { "the wheel over the same control, outside the field", Act::wheel, Where::sameControlsEdge, Then::moved },
        { "a click on another control", Act::click, Where::otherControl, Then::unchanged, 1 },
        { "a click on an empty spot", Act::click, Where::emptySpot, Then::unchanged },
        { "a right-click on an empty spot", Act::rightClick, Where::emptySpot, Then::unchanged },
        { "Tab", Act::tab, Where::emptySpot, Then::typedValue },
        { "Shift+Tab", Act::shiftTab, Where::emptySpot, Then::typedValue },
    };

    const auto play = [this] (const Case& c, InteractiveSlider& slider) {
        if (c.act == Act::tab || c.act == Act::shiftTab)
        {
            input.key ("Tab", c.act == Act::shiftTab ? e2e::RealInput::shift : e2e::RealInput::none);
            return;
        }
        const auto at = c.where == Where::sameControlsEdge
                            ? hostOrigin + content.getLocalPoint (&slider, juce::Point<int> (slider.getWidth() / 2, 4))
                        : c.where == Where::otherControl ? centreOf (content.other)
                                                         : hostOrigin + juce::Point<int> (350, 20);
        input.moveTo (at);
        ui_test::pumpUntil ([] { return false; }, 30);
        if (c.act == Act::wheel)
        {
            input.wheel (-2);
            return;
        }
        // The host's focus window takes the keyboard just before the press
        // arrives, as a window manager that focuses on a click replays it.
        input.focusWindow (host.focusWindow());
        const int button = c.act == Act::rightClick ? 3 : 1;
        input.press (button);
        if (c.act == Act::dragUp)
        {
            for (int i = 1; i <= 6; ++i)
            {
                ui_test::pumpUntil ([] { return false; }, 15);
                input.moveTo (at - juce::Point<int> (0, 5 * i));
            }
            // Held well past the time a released value stays: still shown.
            ui_test::pumpUntil ([] { return false; }, 50);
            for (int i = 0; i < 4; ++i)
            {
                content.clockAheadMs += 2000;
                slider.tickAnimation();
            }
            EXPECT_FALSE (slider.isInlineEditorOpen());
            EXPECT_FLOAT_EQ (slider.getHighlightLevel(), 1.0f) << "the value is hidden while the knob is dragged";
        }
        input.release (button);
    };

    for (const auto& e : entries)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (e.what) + ", " + c.what);
            const auto before = e.slider.getValue();
            content.otherClicks = 0;

            tap (centreOf (e.slider));
            input.press();
            input.release();
            ASSERT_TRUE (ui_test::pumpUntil ([&] { return e.slider.isInlineEditorOpen(); }));
            ui_test::pumpUntil ([] { return false; }, 100);
            input.typeText (e.typed);
            ui_test::pumpUntil ([] { return false; }, 50);

            play (c, e.slider);
            ui_test::pumpUntil ([] { return false; }, 50);
            input.focusWindow (editorWindow());
            ui_test::pumpUntil ([] { return false; }, 100);

            EXPECT_TRUE (ui_test::pumpUntil ([&] { return ! e.slider.isInlineEditorOpen(); })) << "the entry is still open";
            const auto after = e.slider.getValue();
            const auto typed = juce::String (e.typed).getDoubleValue();
            const auto expected = c.value == Then::unchanged ? before : typed;
            if (c.value == Then::moved)
                EXPECT_TRUE (after != before && after != typed) << after;
            else
                EXPECT_EQ (after, expected);
            EXPECT_EQ (content.otherClicks, c.otherClicks);

            // What is typed next goes to the window's own handling.
            shortcuts.keys = 0;
            input.typeText ("7");
            input.key ("Return");
            ui_test::pumpUntil ([] { return false; }, 150);
            EXPECT_EQ (e.slider.getValue(), after) << "the typing reached an entry";
            EXPECT_GE (shortcuts.keys, 1) << "the keys did not reach the window's handling";

            startAfresh (e, before);
        }
    }
}
} // namespace
