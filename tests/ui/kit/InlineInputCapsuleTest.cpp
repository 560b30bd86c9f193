#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/InlineInputCapsule.h"

namespace
{
// An ordinary value grows the capsule around its centre so that it shows
// whole; the field never reaches past the caption it opens over (less the
// margin where the caption's plate ends): a longer text is clipped to the
// field and scrolled to the caret.
TEST (InlineInputCapsule, GrowsAroundItsCentreAsFarAsItsCaptionReaches)
{
    juce::Component parent;
    parent.setSize (400, 200);
    const auto font = makeMontserratFont (18.0f); // the faders' captions'
    const juce::Rectangle<int> caption { 140, 83, 72, 24 };
    const auto reach = caption.reduced (InlineInputCapsule::captionMargin, 0).getHorizontalRange();
    struct Case { const char* text; bool wider; bool whole; };
    const Case cases[] = { { "5", false, true }, { "-12.5dB", true, true }, { "-24.0dB", true, true },
                           { "-12.3456789012345678dB", true, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto* capsule = new InlineInputCapsule();
        capsule->begin (&parent, caption, juce::Colours::black, font);
        EXPECT_EQ (capsule->getBounds(), juce::Rectangle<int> (144, 79, 64, 32));
        auto& field = capsule->getTextField();
        field.insertTextAtCaret (c.text);
        kit_test::pumpMessages(); // the field reports text changes as messages
        const auto b = capsule->getBounds();
        EXPECT_EQ (b.getWidth() > 64, c.wider);
        EXPECT_NEAR (b.getCentreX(), 176, 1);
        EXPECT_TRUE (reach.contains (parent.getLocalArea (&field, field.getLocalBounds()).getHorizontalRange()));

        // Whole: the first and the last character in view; else the last (the caret's).
        const auto inView = field.getBorder().subtractedFrom (field.getLocalBounds()).getHorizontalRange();
        const int n = field.getTotalNumChars();
        EXPECT_EQ (inView.contains (field.getTextBounds ({ 0, 1 }).getBounds().getHorizontalRange()), c.whole);
        EXPECT_TRUE (inView.contains (field.getTextBounds ({ n - 1, n }).getBounds().getHorizontalRange()));
        delete capsule;
    }
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (InlineInputCapsule, FadesInThenOutAndDeletesItself)
{
    kit_test::FakeClock clock;
    juce::Component parent;
    parent.setSize (200, 100);
    auto* capsule = new InlineInputCapsule (clock.fn());
    int dismissed = 0, cancelled = 0;
    capsule->onCancel = [&] { ++cancelled; };
    capsule->onDismissed = [&] { ++dismissed; };
    EXPECT_FALSE (capsule->isVisible());
    EXPECT_EQ (capsule->getAlpha(), 0.0f);
    capsule->begin (&parent, { 0, 0, 100, 40 }, juce::Colours::white, juce::Font (18.0f));
    EXPECT_EQ (capsule->getState(), InlineInputCapsule::opening);

    juce::Component::SafePointer<InlineInputCapsule> watch (capsule);
    clock.nowMs += 25;
    capsule->tickFade();
    EXPECT_NEAR (capsule->getAlpha(), 0.5f, 0.01f);
    clock.nowMs += 25;
    capsule->tickFade();
    EXPECT_EQ (capsule->getState(), InlineInputCapsule::open);

    capsule->getTextField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    kit_test::pumpMessages();
    EXPECT_EQ (cancelled, 1);
    EXPECT_EQ (capsule->getState(), InlineInputCapsule::closing);
    capsule->getTextField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // too late: ignored
    kit_test::pumpMessages();
    EXPECT_EQ (cancelled, 1);

    clock.nowMs += 25;
    capsule->tickFade();
    EXPECT_NEAR (capsule->getAlpha(), 0.5f, 0.01f);
    clock.nowMs += 25;
    capsule->tickFade(); // the end of the fade deletes it
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (dismissed, 1);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}
} // namespace
