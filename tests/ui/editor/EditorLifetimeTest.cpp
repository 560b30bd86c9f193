// Tearing the editor down while everything runs, the shared desktop animator,
// and the panels' fades when they are reopened half-way through closing.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ui/DesktopWindowSupport.h"
#include "ui/kit/KitTestSupport.h"

using namespace editor_test;

namespace
{
// Puts an editor on the X server's desktop: fades of panels need it showing.
// It sits in a window of its own, as in a host, so it can be destroyed there.
struct OnScreen
{
    explicit OnScreen (BrashivoreAudioProcessorEditor& e)
    {
        holder.setSize (e.getWidth(), e.getHeight());
        holder.addAndMakeVisible (e);
        window = std::make_unique<ui_test::DesktopWindow> (holder);
    }
    bool ok() const { return window->peer() != nullptr; }
    juce::Component holder;
    std::unique_ptr<ui_test::DesktopWindow> window;
};

// The advanced panel as a click on "+" sets it.
void clickPlus (BrashivoreAudioProcessorEditor& e)
{
    e.advancedToggle.setToggleState (! e.advancedToggle.getToggleState(), juce::sendNotificationSync);
}

TEST (EditorLifetime, DestroyingTheEditorMidAnimationCallsNothingAfterwards)
{
    EditorRig rig;
    OnScreen screen (*rig.editor);
    if (! screen.ok())
        GTEST_SKIP() << "no X server";
    {
        auto& e = *rig.editor;

        // Fades of every kind, timers, and a pending update.
        rig.harness.setParam ("Bypass", 1.0f);
        // Caught as soon as the fade starts: a slow build could otherwise miss it.
        ASSERT_TRUE (pumpUntil ([&] { return e.bypassOverlay.isAnimating(); }, 1000));
        clickPlus (e);                         // opening fade through the desktop's animator
        e.toggleInfoPanel();
        e.toggleInfoPanel();                   // closing fade through the editor's own animator
        pump (40);
        clickPlus (e);                         // closing fade with a snapshot, and a delayed restack
        EditorTestProbe (e).monoLayer().fadeTo (1.0f, 250);
        e.inputKnob.mouseDown (kit_test::mouseEvent (e.inputKnob, { 20, 100 }, kit_test::leftButton(), { 20, 100 }));
        e.inputKnob.mouseUp (kit_test::mouseEvent (e.inputKnob, { 20, 100 }, {}, { 20, 100 }));
        e.parameterChanged ("Drive", 0.5f);    // pending update
        ASSERT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (&e.advancedPanel));
        ASSERT_TRUE (e.panelAnimator.isAnimating());
    }
    rig.editor.reset();

    // Whatever was scheduled runs into nothing; the processor carries on.
    rig.harness.setParam ("Drive", 80.0f);
    pump (600);
    auto block = testing_support::makeSine (2, 512, 48000.0, 100.0, 0.5f);
    rig.harness.process (block);
    EXPECT_TRUE (testing_support::allFinite (block));
}

TEST (EditorLifetime, ClosingOneEditorLeavesOtherEditorsAnimationsRunning)
{
    EditorRig first, second;
    OnScreen screen1 (*first.editor), screen2 (*second.editor);
    if (! screen1.ok() || ! screen2.ok())
        GTEST_SKIP() << "no X server";
    for (auto* rig : { &first, &second })
        clickPlus (*rig->editor);
    auto& animator = juce::Desktop::getInstance().getAnimator();
    ASSERT_TRUE (animator.isAnimating (&first.editor->advancedPanel));
    ASSERT_TRUE (animator.isAnimating (&second.editor->advancedPanel));

    second.editor.reset();
    EXPECT_TRUE (animator.isAnimating (&first.editor->advancedPanel));
    ASSERT_TRUE (pumpUntil ([&] { return ! animator.isAnimating (&first.editor->advancedPanel); }, 1500));
    EXPECT_FLOAT_EQ (first.editor->advancedPanel.getAlpha(), 1.0f);
}

TEST (EditorLifetime, ReopeningTheAdvancedPanelWhileItFadesOutLeavesItOpen)
{
    EditorRig rig;
    auto& e = *rig.editor;
    OnScreen screen (e);
    if (! screen.ok())
        GTEST_SKIP() << "no X server";
    auto& flag = rig.proc().getInterfaceFlags().uiAdvPanelOpen;

    clickPlus (e);
    ASSERT_TRUE (pumpUntil ([&] { return e.advancedPanel.getAlpha() >= 1.0f; }, 1500));

    clickPlus (e); // closing: a snapshot fades out, the panel is hidden
    EXPECT_FALSE (e.advancedPanel.isVisible());
    EXPECT_FALSE (flag.load());
    pump (80);
    clickPlus (e); // reopened half-way

    pump (600); // well past the end of the first fade
    EXPECT_TRUE (e.advancedPanel.isVisible());
    EXPECT_FLOAT_EQ (e.advancedPanel.getAlpha(), 1.0f);
    EXPECT_TRUE (e.advancedToggle.getToggleState());
    EXPECT_TRUE (flag.load());
    EXPECT_EQ (e.advancedToggle.getButtonText(), "-");
    // No snapshot of the old fade is left behind.
    int snapshots = 0;
    for (auto* c : e.getChildren())
        snapshots += c->getBounds() == e.advancedPanel.getBounds() && c != &e.advancedPanel ? 1 : 0;
    EXPECT_EQ (snapshots, 0);

    // And closed it stays closed, with its alpha at 0 for the next fade-in.
    clickPlus (e);
    pump (600);
    EXPECT_FALSE (e.advancedPanel.isVisible());
    EXPECT_FALSE (flag.load());
    EXPECT_FLOAT_EQ (e.advancedPanel.getAlpha(), 0.0f);
    EXPECT_EQ (e.advancedToggle.getButtonText(), "+");
}

TEST (EditorLifetime, ReopeningTheInfoPanelWhileItFadesOutLeavesItOpen)
{
    EditorRig rig;
    auto& e = *rig.editor;
    OnScreen screen (e);
    if (! screen.ok())
        GTEST_SKIP() << "no X server";

    e.toggleInfoPanel();
    EXPECT_TRUE (e.infoPanel.isVisible());
    EXPECT_FLOAT_EQ (e.infoPanel.getAlpha(), 1.0f); // shown at once the first time
    e.toggleInfoPanel();
    EXPECT_FALSE (e.infoPanel.isVisible());
    pump (60);
    e.toggleInfoPanel();
    pump (600);
    EXPECT_TRUE (e.infoPanel.isVisible());
    EXPECT_FLOAT_EQ (e.infoPanel.getAlpha(), 1.0f);

    e.toggleInfoPanel();
    pump (600);
    EXPECT_FALSE (e.infoPanel.isVisible());
    EXPECT_FLOAT_EQ (e.infoPanel.getAlpha(), 0.0f);
    e.toggleInfoPanel(); // fades in from 0 now
    EXPECT_TRUE (e.infoPanel.isVisible());
    EXPECT_LT (e.infoPanel.getAlpha(), 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return e.infoPanel.getAlpha() >= 1.0f; }, 1500));
}
} // namespace
