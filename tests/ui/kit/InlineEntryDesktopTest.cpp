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
} // namespace
