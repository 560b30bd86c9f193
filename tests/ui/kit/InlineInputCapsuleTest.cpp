#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "ui/kit/InlineInputCapsule.h"

namespace
{
TEST (InlineInputCapsule, GrowsAroundItsCentreSoTheWholeTextStaysInView)
{
    juce::Component parent;
    parent.setSize (400, 200);
    const auto font = juce::Font (18.0f);
    struct Case { const char* text; bool wider; };
    const Case cases[] = { { "5", false }, { "-12.5dB", true }, { "-12.3456789012345678dB", true } };
    for (const auto& c : cases)
    {
        auto* capsule = new InlineInputCapsule();
        capsule->begin (&parent, { 140, 83, 72, 24 }, juce::Colours::black, font);
        EXPECT_EQ (capsule->getBounds(), juce::Rectangle<int> (144, 79, 64, 32));
        capsule->getTextField().insertTextAtCaret (c.text);
        kit_test::pumpMessages(); // the field reports text changes as messages
        const auto b = capsule->getBounds();
        EXPECT_EQ (b.getWidth() > 64, c.wider) << c.text;
        EXPECT_NEAR (b.getCentreX(), 176, 1) << c.text;
        EXPECT_LE (b.getWidth(), parent.getWidth()) << c.text;
        if (b.getWidth() < parent.getWidth())
        {
            EXPECT_GE ((float) capsule->getTextField().getWidth(), font.getStringWidthFloat (c.text)) << c.text;
        }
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
