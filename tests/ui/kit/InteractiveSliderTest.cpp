#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "ui/kit/InlineInputCapsule.h"
#include "ui/kit/InteractiveSlider.h"

#include <cmath>

namespace
{
using kit_test::leftButton;
using kit_test::mouseEvent;

// A knob as the editor builds it: vertical drag over 0..10.
struct Knob
{
    kit_test::FakeClock clock;
    InteractiveSlider slider { clock.fn() };
    juce::Point<float> down { 40.0f, 40.0f };
    int changes = 0;

    Knob (double value = 0.0, juce::Slider::SliderStyle style = juce::Slider::RotaryVerticalDrag)
    {
        slider.setSliderStyle (style);
        slider.setRange (0.0, 10.0, 0.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setSize (80, 80);
        slider.onValueChange = [this] { ++changes; };
    }

    void press (juce::ModifierKeys mods = {}) { slider.mouseDown (mouseEvent (slider, down, leftButton (mods), down)); }
    void dragTo (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        slider.mouseDrag (mouseEvent (slider, p, leftButton (mods), down, 1, true));
    }
    void release (juce::Point<float> p) { slider.mouseUp (mouseEvent (slider, p, {}, down)); }
    void doubleClick()
    {
        slider.mouseDoubleClick (mouseEvent (slider, down, {}, down, 2));
    }
    void advance (juce::uint32 ms)
    {
        clock.nowMs += ms;
        slider.tickAnimation();
    }
};

const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

TEST (InteractiveSlider, DragCoversTheRangeInDragPixelsOrFineDragPixelsWithShift)
{
    struct Case { bool fine; float up; double expected; };
    const Case cases[] = {
        { false, 250.0f, 5.0 },   // 500 px for the full range
        { true, 250.0f, 0.625 },  // 4000 px with Shift: a sixteenth
        { false, -100.0f, 0.0 },  // stops at the end
    };
    for (const auto& c : cases)
    {
        Knob k;
        const auto mods = c.fine ? shift : juce::ModifierKeys();
        k.press (mods);
        k.dragTo (k.down.translated (0.0f, -c.up), mods);
        EXPECT_NEAR (k.slider.getValue(), c.expected, 1e-9) << c.fine << " " << c.up;
        k.release (k.down);
    }
}

// Pressing or releasing Shift in the middle of a drag goes on from the value
// reached, at the new rate, instead of rescaling the whole travel.
TEST (InteractiveSlider, ShiftChangeMidDragKeepsTheValueContinuous)
{
    struct Step { float travel; bool fine; double expected; };
    struct Case { juce::Slider::SliderStyle style; juce::Point<float> direction; std::vector<Step> steps; };
    const std::vector<Step> sequence {
        { 100.0f, false, 4.0 },  // 100 px coarse: +2
        { 100.0f, true, 4.0 },   // Shift pressed, no move: no jump
        { 500.0f, true, 5.0 },   // 400 px fine: +1
        { 500.0f, false, 5.0 },  // Shift released, no move
        { 550.0f, false, 6.0 },  // 50 px coarse: +1
        { 450.0f, true, 5.75 },  // Shift again, moving back 100 px fine: -0.25
        { 450.0f, false, 5.75 },
    };
    const Case cases[] = {
        { juce::Slider::RotaryVerticalDrag, { 0.0f, -1.0f }, sequence },
        { juce::Slider::RotaryHorizontalDrag, { 1.0f, 0.0f }, sequence },
        { juce::Slider::RotaryHorizontalVerticalDrag, { 1.0f, 0.0f }, sequence },
    };
    for (const auto& c : cases)
    {
        Knob k (2.0, c.style);
        k.press();
        for (const auto& s : c.steps)
        {
            const auto mods = s.fine ? shift : juce::ModifierKeys();
            k.dragTo (k.down + c.direction * s.travel, mods);
            EXPECT_NEAR (k.slider.getValue(), s.expected, 1e-6) << "style " << (int) c.style << " travel " << s.travel;
        }
        k.release (k.down);

        // A new drag starts from its own press again.
        k.press (shift);
        k.dragTo (k.down + c.direction * 400.0f, shift);
        EXPECT_NEAR (k.slider.getValue(), 6.75, 1e-6);
    }
}

TEST (InteractiveSlider, ASliderNarrowerThanItsThumbNeverTakesANonFiniteValue)
{
    // The default look-and-feel indents a horizontal track by a 12 px thumb
    // radius: a 10 px slider has no track left at all.
    Knob k (3.0, juce::Slider::LinearHorizontal);
    k.slider.setSize (10, 30);
    for (float x : { 0.0f, 5.0f, 10.0f, 12.0f, 30.0f })
    {
        k.down = { x, 15.0f };
        k.press();
        k.dragTo ({ x, 15.0f });
        EXPECT_TRUE (std::isfinite (k.slider.getValue())) << x;
        EXPECT_GE (k.slider.getValue(), 0.0);
        EXPECT_LE (k.slider.getValue(), 10.0);
        k.release (k.down);
    }
}

TEST (InteractiveSlider, TextsUseTheOwnConversionsOrTheBuiltInOnes)
{
    Knob k (4.0);
    EXPECT_EQ (k.slider.getTextFromValue (-0.001), "0.00");
    EXPECT_EQ (k.slider.getTextFromValue (7.5), "7.50");
    EXPECT_EQ (k.slider.getValueFromText ("-2.349"), 0.0); // clamped to the range
    EXPECT_EQ (k.slider.getValueFromText ("2.349"), 2.34);
    EXPECT_EQ (k.slider.getValueFromText ("1e3"), 4.0);
    EXPECT_EQ (k.slider.getValueFromText ("42"), 10.0);

    k.slider.textFromValue = [] (double v) { return juce::String (juce::roundToInt (v)) + "%"; };
    k.slider.valueFromText = [] (const juce::String& t, double) { return t.upToFirstOccurrenceOf ("%", false, false).getDoubleValue(); };
    EXPECT_EQ (k.slider.getTextFromValue (7.5), "8%");
    EXPECT_EQ (k.slider.getValueFromText ("  6% "), 6.0);
    EXPECT_EQ (k.slider.getValueFromText ("  "), 4.0);
}

TEST (InteractiveSlider, WithoutACaptionTheValueShowsOnPressHoldsAndFades)
{
    Knob k (5.0);
    k.press();
    EXPECT_FLOAT_EQ (k.slider.getHighlightLevel(), 1.0f);
    k.advance (1000); // held while the mouse is down
    EXPECT_FLOAT_EQ (k.slider.getHighlightLevel(), 1.0f);
    k.release (k.down);

    struct Step { juce::uint32 after; float level; };
    const Step steps[] = { { 2499, 1.0f }, { 1, 1.0f }, { 250, 0.5f }, { 250, 0.0f } };
    for (const auto& s : steps)
    {
        k.advance (s.after);
        EXPECT_NEAR (k.slider.getHighlightLevel(), s.level, 1e-4) << s.after;
    }
}

struct CaptionedKnob : Knob
{
    juce::Component parent;
    juce::Label label;

    explicit CaptionedKnob (const juce::String& name = "in") : Knob (5.0)
    {
        parent.setSize (200, 200);
        parent.addAndMakeVisible (slider);
        slider.setTopLeftPosition (20, 60);
        label.setText (name, juce::dontSendNotification);
        label.setBounds (20, 20, 80, 24);
        parent.addAndMakeVisible (label);
        slider.caption = &label;
        slider.captionText = name;
    }
};

TEST (InteractiveSlider, CaptionFadesToTheValueFollowsItAndReturnsToTheName)
{
    CaptionedKnob k;
    k.press();
    EXPECT_EQ (k.label.getText(), "in");
    k.advance (50);
    EXPECT_NEAR (k.label.getAlpha(), 0.5f, 0.01f);
    k.advance (50);
    EXPECT_EQ (k.label.getText(), "5.00");
    k.advance (50);
    EXPECT_EQ (k.slider.getCaptionState(), CaptionFade::valueWhileDown);

    k.dragTo (k.down.translated (0.0f, -50.0f)); // +1: the caption follows
    EXPECT_EQ (k.label.getText(), "6.00");
    k.release (k.down);
    k.advance (2500);
    k.advance (100);
    EXPECT_EQ (k.label.getText(), "in");
    k.advance (50);
    EXPECT_EQ (k.slider.getCaptionState(), CaptionFade::idle);
    EXPECT_FLOAT_EQ (k.label.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (k.slider.getHighlightLevel(), 0.0f);
}

TEST (InteractiveSlider, WithAnEmptyCaptionTextTheCaptionKeepsTheLastValue)
{
    CaptionedKnob k;
    k.slider.captionText = {};
    k.press();
    k.release (k.down);
    for (int i = 0; i < 200; ++i)
        k.advance (16);
    EXPECT_EQ (k.slider.getCaptionState(), CaptionFade::idle);
    EXPECT_EQ (k.label.getText(), "5.00");
    EXPECT_FLOAT_EQ (k.label.getAlpha(), 1.0f);
}

// Counts the pixels of the value text on a slider whose body draws nothing.
int overlayPixels (InteractiveSlider& slider)
{
    const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    return count;
}

struct NoBodyLookAndFeel : juce::LookAndFeel_V4
{
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
};

TEST (InteractiveSlider, OverlayIsDrawnOnlyWhileHighlightedAndNoEditorIsOpen)
{
    NoBodyLookAndFeel lnf;
    Knob k (5.0);
    k.slider.setLookAndFeel (&lnf);
    k.slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    EXPECT_EQ (overlayPixels (k.slider), 0);
    k.press();
    EXPECT_GT (overlayPixels (k.slider), 20);
    k.slider.valueOverlay = false;
    EXPECT_EQ (overlayPixels (k.slider), 0);
    k.slider.valueOverlay = true;
    k.release (k.down);

    k.doubleClick();
    k.press(); // a press while the editor is open highlights, but draws nothing over the editor
    EXPECT_FLOAT_EQ (k.slider.getHighlightLevel(), 1.0f);
    EXPECT_EQ (overlayPixels (k.slider), 0);
    k.slider.dismissInlineEditor();
    k.slider.setLookAndFeel (nullptr);
}

// What a look-and-feel keeps clear for the value: the band the text is drawn
// in, while the value shows there or is typed there.
TEST (InteractiveSlider, TheValueBandIsInUseWhileTheValueShowsOrIsTypedOnTheSlider)
{
    Knob k (5.0);
    k.slider.valueFontHeight = 14.0f;
    EXPECT_EQ (k.slider.getValueBand(), juce::Rectangle<int> (0, 30, 80, 20));
    EXPECT_FLOAT_EQ (k.slider.getValueBandLevel(), 0.0f);

    k.press();
    EXPECT_FLOAT_EQ (k.slider.getValueBandLevel(), 1.0f);
    k.slider.valueOverlay = false; // nothing drawn, nothing to keep clear
    EXPECT_FLOAT_EQ (k.slider.getValueBandLevel(), 0.0f);
    k.slider.valueOverlay = true;
    k.release (k.down);
    k.advance (2500); // held, then half way through the fade
    k.advance (250);
    EXPECT_NEAR (k.slider.getValueBandLevel(), 0.5f, 1e-4);

    k.doubleClick(); // the label editor opens in the band
    EXPECT_FLOAT_EQ (k.slider.getValueBandLevel(), 1.0f);
    k.slider.dismissInlineEditor();

    CaptionedKnob captioned; // its editor opens over the caption
    captioned.doubleClick();
    ASSERT_NE (captioned.slider.getInlineCapsule(), nullptr);
    EXPECT_FLOAT_EQ (captioned.slider.getValueBandLevel(), 0.0f);
    captioned.slider.dismissInlineEditor();
}

//==============================================================================
// Typed entry without real keyboard focus: text is put into the editors
// directly and Return arrives as a key press (see InlineEntryDesktopTest for
// the same through a real window).
void pressKey (juce::TextEditor& ed, int keyCode)
{
    ed.keyPressed (juce::KeyPress (keyCode));
    kit_test::pumpMessages(); // the editor posts Return and Escape as messages
}

TEST (InteractiveSlider, LabelEditorCommitsShowsTheValueAndIsDeletedLater)
{
    Knob k (5.0);
    k.doubleClick();
    ASSERT_TRUE (k.slider.isInlineEditorOpen());
    auto* label = k.slider.getInlineLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_FLOAT_EQ (k.slider.getHighlightLevel(), 0.0f); // no overlay under the editor
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 30, 80, 20));

    k.doubleClick(); // a second double-click changes nothing
    EXPECT_EQ (k.slider.getInlineLabel(), label);

    auto* ed = label->getCurrentTextEditor();
    ASSERT_NE (ed, nullptr);
    ed->setText ("3.5", false);
    juce::Component::SafePointer<juce::Label> watch (label);
    pressKey (*ed, juce::KeyPress::returnKey);

    EXPECT_EQ (k.slider.getValue(), 3.5);
    EXPECT_EQ (k.changes, 1);
    EXPECT_FALSE (k.slider.isInlineEditorOpen());
    EXPECT_EQ (k.slider.getInlineLabel(), nullptr);
    EXPECT_EQ (watch.getComponent(), nullptr); // deleted on a later turn of the message loop

    // The result shows for 2500 ms, then fades over 500 ms.
    EXPECT_FLOAT_EQ (k.slider.getHighlightLevel(), 1.0f);
    k.advance (2500);
    k.advance (250);
    EXPECT_NEAR (k.slider.getHighlightLevel(), 0.5f, 1e-4);
}

TEST (InteractiveSlider, LabelEditorEscapeOrUnreadableTextKeepsTheValue)
{
    struct Case { const char* text; int key; };
    const Case cases[] = { { "7", juce::KeyPress::escapeKey }, { "1.2.3", juce::KeyPress::returnKey },
                           { "", juce::KeyPress::returnKey } };
    for (const auto& c : cases)
    {
        Knob k (5.0);
        k.doubleClick();
        auto* ed = k.slider.getInlineLabel()->getCurrentTextEditor();
        ed->setText (c.text, false);
        pressKey (*ed, c.key);
        EXPECT_EQ (k.slider.getValue(), 5.0) << c.text;
        EXPECT_EQ (k.changes, 0) << c.text;
        EXPECT_FALSE (k.slider.isInlineEditorOpen()) << c.text;
    }
}

TEST (InteractiveSlider, WithoutTypedEntryADoubleClickReturnsToTheReturnValue)
{
    // The clip-mode slider: a double-click on its track must not open a
    // hidden entry field under the thumb.
    struct Case { juce::Slider::SliderStyle style; double start; bool captioned; };
    const Case cases[] = { { juce::Slider::LinearHorizontal, 4.0, false },
                           { juce::Slider::RotaryVerticalDrag, 7.0, false },
                           { juce::Slider::LinearVertical, 7.0, true } };
    for (const auto& c : cases)
    {
        CaptionedKnob k;
        k.slider.setSliderStyle (c.style);
        k.slider.setValue (c.start, juce::dontSendNotification);
        if (! c.captioned)
            k.slider.caption = nullptr;
        k.slider.setDoubleClickReturnValue (true, 0.0);
        k.slider.typedEntry = false;
        k.doubleClick();
        EXPECT_EQ (k.slider.getValue(), 0.0) << c.style;
        EXPECT_EQ (k.changes, 1) << c.style;
        EXPECT_FALSE (k.slider.isInlineEditorOpen()) << c.style;
        EXPECT_EQ (k.slider.getInlineLabel(), nullptr) << c.style;
        EXPECT_EQ (k.slider.getInlineCapsule(), nullptr) << c.style;

        k.slider.setValue (c.start, juce::dontSendNotification);
        k.slider.setEnabled (false);
        k.doubleClick();
        EXPECT_EQ (k.slider.getValue(), c.start) << "disabled " << c.style;
    }

    // The knobs keep their entry, although their parameter attachments give
    // them a return value too.
    Knob k (5.0);
    k.slider.setDoubleClickReturnValue (true, 0.0);
    k.doubleClick();
    EXPECT_TRUE (k.slider.isInlineEditorOpen());
    EXPECT_EQ (k.slider.getValue(), 5.0);
    k.slider.dismissInlineEditor();
}

TEST (InteractiveSlider, CapsuleOpensOverTheCaptionAndCommits)
{
    CaptionedKnob k;
    k.doubleClick();
    auto* capsule = k.slider.getInlineCapsule();
    ASSERT_NE (capsule, nullptr);
    EXPECT_EQ (capsule->getParentComponent(), &k.parent);
    EXPECT_EQ (capsule->getBounds(), juce::Rectangle<int> (28, 16, 64, 32)); // centred on the caption
    EXPECT_FLOAT_EQ (k.label.getAlpha(), 0.0f);

    k.doubleClick(); // ignored while open
    EXPECT_EQ (k.slider.getInlineCapsule(), capsule);
    EXPECT_EQ (k.parent.getNumChildComponents(), 3);

    capsule->getTextField().setText ("7,25", false);
    pressKey (capsule->getTextField(), juce::KeyPress::returnKey);
    EXPECT_EQ (k.slider.getValue(), 7.25);
    EXPECT_EQ (k.changes, 1);
    EXPECT_EQ (k.label.getText(), "7.25");
    EXPECT_EQ (k.slider.getCaptionState(), CaptionFade::valueFadingIn);
    EXPECT_EQ (capsule->getState(), InlineInputCapsule::closing);

    // After its 50 ms fade the capsule is gone and a new double-click opens a new one.
    k.clock.nowMs += 50;
    capsule->tickFade();
    EXPECT_EQ (k.slider.getInlineCapsule(), nullptr);
    EXPECT_EQ (k.parent.getNumChildComponents(), 2);
    k.doubleClick();
    EXPECT_NE (k.slider.getInlineCapsule(), nullptr);
}

TEST (InteractiveSlider, UnchangedCommitStillAnimatesAndCancelRestoresTheName)
{
    CaptionedKnob k;
    k.doubleClick();
    auto* capsule = k.slider.getInlineCapsule();
    capsule->getTextField().setText ("5", false);
    pressKey (capsule->getTextField(), juce::KeyPress::returnKey);
    EXPECT_EQ (k.changes, 0); // no change sent
    EXPECT_EQ (k.slider.getCaptionState(), CaptionFade::valueFadingIn);
    EXPECT_EQ (k.label.getText(), "5.00");
    k.advance (25);
    EXPECT_NEAR (k.label.getAlpha(), 0.5f, 0.01f); // fading in from the commit, not skipped
    k.advance (25);
    EXPECT_EQ (k.slider.getCaptionState(), CaptionFade::valueHeld);

    k.clock.nowMs += 50;
    capsule->tickFade();
    k.doubleClick();
    capsule = k.slider.getInlineCapsule();
    ASSERT_NE (capsule, nullptr);
    capsule->getTextField().setText ("9", false);
    pressKey (capsule->getTextField(), juce::KeyPress::escapeKey);
    EXPECT_EQ (k.slider.getValue(), 5.0);
    EXPECT_EQ (k.label.getText(), "in");
    EXPECT_EQ (k.slider.getCaptionState(), CaptionFade::nameFadingIn);
    k.advance (50);
    EXPECT_EQ (k.slider.getCaptionState(), CaptionFade::idle);
    EXPECT_FLOAT_EQ (k.label.getAlpha(), 1.0f);
}

TEST (InteractiveSlider, DismissClosesEitherEditorAtOnceWithoutACallback)
{
    {
        CaptionedKnob k;
        k.doubleClick();
        k.slider.getInlineCapsule()->getTextField().setText ("8", false);
        k.slider.dismissInlineEditor();
        kit_test::pumpMessages();
        EXPECT_EQ (k.slider.getInlineCapsule(), nullptr);
        EXPECT_EQ (k.parent.getNumChildComponents(), 2);
        EXPECT_EQ (k.changes, 0);
        EXPECT_EQ (k.label.getText(), "in");
        EXPECT_FLOAT_EQ (k.label.getAlpha(), 1.0f);
    }
    {
        Knob k (5.0);
        k.doubleClick();
        k.slider.getInlineLabel()->getCurrentTextEditor()->setText ("8", false);
        k.slider.dismissInlineEditor();
        kit_test::pumpMessages();
        EXPECT_EQ (k.slider.getInlineLabel(), nullptr);
        EXPECT_EQ (k.slider.getNumChildComponents(), 0);
        EXPECT_EQ (k.changes, 0);
        EXPECT_FALSE (k.slider.isInlineEditorOpen());
    }
}

TEST (InteractiveSlider, DestroyingASliderWithAnOpenEditorCallsNothingBack)
{
    int changes = 0;
    juce::Component parent;
    juce::Label caption;
    parent.addAndMakeVisible (caption);
    caption.setBounds (0, 0, 80, 24);
    for (bool withCaption : { false, true })
    {
        auto slider = std::make_unique<InteractiveSlider>();
        slider->setRange (0.0, 10.0);
        slider->setSize (80, 80);
        parent.addAndMakeVisible (*slider);
        slider->onValueChange = [&changes] { ++changes; };
        if (withCaption)
        {
            slider->caption = &caption;
            slider->captionText = "in";
        }
        slider->mouseDoubleClick (mouseEvent (*slider, {}, {}, {}, 2));
        auto& field = withCaption ? slider->getInlineCapsule()->getTextField()
                                  : *slider->getInlineLabel()->getCurrentTextEditor();
        field.setText ("4", false);
        // Taken at once, as typed: the slider goes while the entry fades out
        // (the capsule) or waits to be deleted (the label).
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (changes, 1) << withCaption;
        slider.reset();
        kit_test::pumpMessages();
        EXPECT_EQ (changes, 1) << withCaption;
        EXPECT_EQ (parent.getNumChildComponents(), 1) << withCaption; // only the caption is left
        changes = 0;
    }

    // A caption deleted before its slider is simply forgotten.
    auto slider = std::make_unique<InteractiveSlider>();
    auto label = std::make_unique<juce::Label>();
    slider->caption = label.get();
    label.reset();
    slider->mouseDoubleClick (mouseEvent (*slider, {}, {}, {}, 2));
    EXPECT_NE (slider->getInlineLabel(), nullptr); // without a caption: the label editor
    slider.reset();
}
} // namespace
