// Typed value entry in a real window on the X server: real keyboard focus,
// key presses and mouse clicks delivered through the window's peer.
#include <gtest/gtest.h>

#include "ui/DesktopWindowSupport.h"
#include "ui/kit/InlineInputCapsule.h"
#include "ui/kit/InteractiveSlider.h"

namespace
{
struct EntryWindow : juce::Component
{
    InteractiveSlider plain;     // no caption: the label editor
    std::unique_ptr<InteractiveSlider> captionedOwner = std::make_unique<InteractiveSlider>();
    InteractiveSlider& captioned = *captionedOwner; // caption: the capsule
    juce::Label caption;
    juce::TextButton other { "other" };
    int otherClicks = 0;
    int plainChanges = 0;
    int captionedChanges = 0;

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
// In a host the window's keyboard focus settles on the host's time. Both
// entries keep the keyboard when the window's own focus notice is handled only
// after the double-click (a touchpad's tap), and when the window loses the
// keyboard once right after opening with the pointer still over it. Once
// something is typed, or with the pointer gone elsewhere (the user clicked into
// another window), a loss of the window's keyboard ends the entry as before.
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
                peer->handleFocusLoss();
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
} // namespace
