// Where everything sits, what stacks in front of what, and what the editor
// paints: bounds at 752 x 480, z-order after restacking, a resize with a
// dialog open, and pixel probes of the bypass dimming and the mono background.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ui/kit/KitTestHelpers.h"

using namespace editor_test;

namespace
{
using R = juce::Rectangle<int>;

// Compares the bounds of a freshly built editor with a table. JUCE gives bounds relative to the
// parent, so the rows for the two panels' buttons are in panel coordinates: oversamplingButton at
// (48, 16) inside advancedPanel at (512, 72) lies at (560, 88) in the editor.
TEST (EditorLayout, EveryControlSitsWhereTheLayoutSays)
{
    EditorRig rig;
    auto& e = *rig.editor;

    // Holds a reference, so a row reads the live control when the loop runs; a by-value member
    // would not work, since components cannot be copied.
    struct Case { juce::Component& c; R bounds; };
    const Case cases[] = {
        // Top bar: "<" 172-206, display 206-482, ">" 482-516, "A" 528-562, "B" 562-596, "+" 608-642, "BYP" 654-704.
        { e.prevPresetButton, { 172, 15, 34, 34 } }, { e.presetDisplay, { 206, 15, 276, 34 } },
        { e.nextPresetButton, { 482, 15, 34, 34 } }, { e.slotAButton, { 528, 15, 34, 34 } },
        { e.slotBButton, { 562, 15, 34, 34 } },      { e.advancedToggle, { 608, 15, 34, 34 } },
        { e.bypassButton, { 654, 15, 50, 34 } },
        // Knobs, faders and captions.
        { e.inputKnob, { 156, 96, 40, 199 } },       { e.outputKnob, { 556, 96, 40, 199 } },
        { e.hpfKnob, { 144, 336, 64, 64 } },         { e.midKnob, { 240, 336, 64, 64 } },
        { e.sideKnob, { 448, 336, 64, 64 } },        { e.lpfKnob, { 544, 336, 64, 64 } },
        { e.driveKnob, { 240, 112, 128, 128 } },     { e.ceilingKnob, { 384, 112, 128, 128 } },
        { e.inLabel, { 140, 283, 72, 24 } },         { e.outLabel, { 540, 283, 72, 24 } },
        { e.ceilingLabel, { 368, 240, 160, 40 } },   { e.driveLabel, { 224, 240, 160, 40 } },
        { e.midLabel, { 224, 408, 96, 24 } },        { e.sideLabel, { 432, 408, 96, 24 } },
        { e.clipModeSlider, { 224, 280, 308, 39 } }, { e.clipModeLabel, { 224, 307, 308, 40 } },
        // Meters, overlays and panels.
        { e.grMeter, { 56, 124, 48, 272 } },         { e.peakMeter, { 648, 124, 48, 272 } },
        { e.bypassOverlay, { 0, 64, 752, 416 } },    { e.joinedUnderlay, { 0, 0, 752, 480 } },
        { e.advancedPanel, { 512, 72, 224, 256 } },  { e.infoPanelToggle, { 32, 0, 128, 64 } },
        { e.infoPanel, { 8, 72, 240, 288 } },        { e.developerPage, { 12, 64, 728, 264 } },
        // Inside the advanced panel.
        { e.oversamplingButton, { 48, 16, 128, 32 } }, { e.stereoModeButton, { 48, 56, 128, 32 } },
        { e.msButton, { 48, 96, 128, 32 } },         { e.limiterModeButton, { 48, 136, 128, 32 } },
        { e.deltaButton, { 48, 176, 128, 32 } },     { e.versionLabel, { 16, 216, 192, 24 } },
        // Inside the info panel.
        { e.manualButton, { 56, 152, 128, 32 } },    { e.websiteButton, { 56, 192, 128, 32 } },
        { e.shortcutsButton, { 56, 232, 128, 32 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.c.getBounds().toString();

    EXPECT_EQ (EditorTestProbe (e).monoLayer().getBounds(), R (0, 0, 752, 480));
    // The table's numbers for these buttons mean what they say only if the parent is the expected
    // panel, which the bounds alone cannot show.
    for (auto* b : { &e.oversamplingButton, &e.stereoModeButton, &e.msButton, &e.limiterModeButton, &e.deltaButton })
        EXPECT_EQ (b->getParentComponent(), &e.advancedPanel);
    for (auto* b : { &e.manualButton, &e.websiteButton, &e.shortcutsButton })
        EXPECT_EQ (b->getParentComponent(), &e.infoPanel);
}

// Child index of c in the editor (higher is further in front).
int z (BrashivoreAudioProcessorEditor& e, juce::Component& c) { return e.getIndexOfChildComponent (&c); }

// Runs restackOverlays from a deliberately scrambled order and reads the resulting child indices,
// first with the three panels hidden, then with them visible. The second pass starts from the
// order the first one left.
TEST (EditorLayout, RestackingPutsOverlaysPanelsAndTheTopBarInOrder)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& mono = EditorTestProbe (e).monoLayer();

    for (bool panelsOpen : { false, true })
    {
        SCOPED_TRACE (panelsOpen ? "panels open" : "panels closed");
        for (auto* p : { (juce::Component*) &e.advancedPanel, (juce::Component*) &e.developerPage, (juce::Component*) &e.infoPanel })
        {
            // Visibility is set before restackOverlays, so the new order is worked out from the
            // state under test. The toBack calls leave the three panels in the reverse of the
            // order expected below: infoPanel rearmost, then developerPage, then advancedPanel.
            p->setVisible (panelsOpen);
            p->toBack(); // out of order on purpose
        }
        e.restackOverlays();

        // Index 0 is the rearmost child, so the siblings paint over the mono background.
        EXPECT_EQ (z (e, mono), 0);
        const int overlay = z (e, e.bypassOverlay);
        for (juce::Component* below : { (juce::Component*) &e.driveKnob, (juce::Component*) &e.inputKnob,
                                        (juce::Component*) &e.driveLabel, (juce::Component*) &e.peakMeter,
                                        (juce::Component*) &e.grMeter, (juce::Component*) &e.clipModeSlider })
            EXPECT_LT (z (e, *below), overlay);

        // The overlay starts a chain: every later component must have a higher index than the one
        // before it, which fixes the whole order with one comparison per step.
        int previous = overlay;
        std::vector<juce::Component*> frontOrder;
        // Hidden panels are left out, so their index while closed is not part of the contract. The
        // info toggle is checked in both passes.
        if (panelsOpen)
            frontOrder = { &e.advancedPanel, &e.developerPage, &e.infoPanelToggle, &e.infoPanel };
        else
            frontOrder = { &e.infoPanelToggle };
        for (auto* c : { (juce::Component*) &e.prevPresetButton, (juce::Component*) &e.nextPresetButton,
                         (juce::Component*) &e.presetDisplay, (juce::Component*) &e.slotAButton,
                         (juce::Component*) &e.slotBButton, (juce::Component*) &e.advancedToggle,
                         (juce::Component*) &e.bypassButton, (juce::Component*) &e.presetLoadFlash,
                         (juce::Component*) &e.slotFlash })
            frontOrder.push_back (c);
        for (auto* c : frontOrder)
        {
            EXPECT_GT (z (e, *c), previous);
            previous = z (e, *c);
        }
        // The chain ends at slotFlash, which must be the frontmost child. With equality here, no
        // child outside the list can sit above it.
        EXPECT_EQ (previous, e.getNumChildComponents() - 1);
    }
}

// While a dialog is open, a resize reaches the dialog host and the underlay, and the rest keeps
// its old bounds until resized() runs after the dialog has closed.
TEST (EditorLayout, AResizeWithADialogOpenLaysOutOnlyTheDialog)
{
    EditorRig rig;
    auto& e = *rig.editor;
    rig.harness.setParam ("Bypass", 1.0f);
    {
        // The inner block sets the dialog's lifetime: it is destroyed at the closing brace, before
        // the direct call to resized().
        OpenDialogLayer dialog (e);
        e.restackOverlays();
        EXPECT_FALSE (e.bypassOverlay.isVisible()); // the dialog darkens the editor itself
        EXPECT_EQ (z (e, *dialog.host), e.getNumChildComponents() - 1);

        e.setSize (900, 600);
        EXPECT_EQ (dialog.host->getBounds(), R (0, 0, 900, 600));
        EXPECT_EQ (e.joinedUnderlay.getBounds(), R (0, 0, 900, 600));
        // These three still have their values for 752 x 480, although the editor now measures 900
        // x 600.
        EXPECT_EQ (e.bypassButton.getBounds(), R (654, 15, 50, 34));
        EXPECT_EQ (e.advancedPanel.getBounds(), R (512, 72, 224, 256));
        EXPECT_EQ (e.bypassOverlay.getBounds(), R (0, 64, 752, 416));
    }
    // Called directly because the size has not changed since setSize, and JUCE does not call
    // resized() again for an equal size.
    e.resized();
    // The editor is 900 - 752 = 148 wider, so right-hand items move by that much: 654 + 148 = 802
    // and 512 + 148 = 660. The overlay fills what is below the 64 pixel bar, 600 - 64 = 536, and
    // developerPage keeps 12 pixels at both sides, 900 - 24 = 876.
    EXPECT_EQ (e.bypassButton.getBounds(), R (802, 15, 50, 34));
    EXPECT_EQ (e.advancedPanel.getBounds(), R (660, 72, 224, 256));
    EXPECT_EQ (e.bypassOverlay.getBounds(), R (0, 64, 900, 536));
    EXPECT_EQ (e.developerPage.getBounds(), R (12, 64, 876, 264));
}

//==============================================================================
float brightness (const juce::Image& image, juce::Point<int> p)
{
    const auto c = image.getPixelAt (p.x, p.y);
    // A plain mean of the channels from 0 to 1, without regard to alpha. The tolerance of 0.02
    // used below is about 5 steps of 255.
    return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
}

TEST (EditorLayout, TheBypassOverlayDimsTheBodyButNotTheTopBar)
{
    EditorRig rig;
    auto& e = *rig.editor;
    // Taken before bypass is switched on, this picture is the reference for both the dimmed and
    // the restored state.
    const auto before = render (e);

    rig.harness.setParam ("Bypass", 1.0f);
    // Both conditions are needed: "not animating" is also true before the fade has begun.
    ASSERT_TRUE (pumpUntil ([&] { return ! e.bypassOverlay.isAnimating() && e.bypassOverlay.isVisible(); }, 1500));
    EXPECT_FLOAT_EQ (e.bypassOverlay.getAlpha(), 0.8f);
    const auto dimmed = render (e);
    savePngIfAsked (dimmed, "editor-bypassed");

    // An alpha of 0.8 leaves 1 - 0.8 = 0.2 of what lies beneath, so a brightness of 0.5 has to
    // become 0.1. These points have y of 64 or more, inside the overlay.
    for (auto p : { juce::Point<int> (330, 450), juce::Point<int> (300, 180), juce::Point<int> (672, 200) })
        EXPECT_NEAR (brightness (dimmed, p), brightness (before, p) * 0.2f, 0.02f) << p.toString();
    // These points have y below 64, above the overlay's top edge, so they must keep their
    // brightness.
    for (auto p : { juce::Point<int> (96, 20), juce::Point<int> (600, 56), juce::Point<int> (730, 30) })
        EXPECT_NEAR (brightness (dimmed, p), brightness (before, p), 0.01f) << p.toString();

    rig.harness.setParam ("Bypass", 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return ! e.bypassOverlay.isVisible(); }, 1500));
    const auto after = render (e);
    EXPECT_TRUE (kit_test::sameImages (after, before));
}

// The meters keep the artwork behind them in their own pictures (so moving
// LEDs do not repaint the artwork): the editor must look as if the artwork
// were painted behind them, at every size, and after the artwork changed.
TEST (EditorLayout, TheMetersShowTheArtworkBehindThemExactly)
{
    EditorRig rig;
    auto& e = *rig.editor;
    // Renders the reference picture: without a backdrop the meters let the real artwork through.
    // The backdrops are attached again before returning, so the next scale is once more tested
    // with them in place.
    const auto transparentMeters = [&] (float scale) {
        for (auto* meter : { static_cast<LedMeterBar*> (&e.grMeter), static_cast<LedMeterBar*> (&e.peakMeter) })
            meter->setBackdrop ({});
        const auto image = render (e, scale);
        EditorTestProbe (e).attachMeterBackdrops();
        return image;
    };
    // JUCE may skip painting what lies behind an opaque component, so an opaque meter has to
    // supply those pixels itself.
    ASSERT_TRUE (e.grMeter.isOpaque() && e.peakMeter.isOpaque());
    for (float scale : { 0.75f, 1.0f, 1.5f, 2.0f })
        EXPECT_TRUE (kit_test::sameImages (render (e, scale), transparentMeters (scale))) << scale;

    // Repeats the comparison with the artwork gone, when the area behind the meters shows the
    // plain fill instead.
    EditorTestProbe (e).clearBackgroundImage();
    EXPECT_TRUE (kit_test::sameImages (render (e), transparentMeters (1.0f)));
}

TEST (EditorLayout, TheMonoBackgroundReplacesTheMidSideArea)
{
    EditorRig stereo (2);
    EditorRig mono (1);
    const auto s = render (*stereo.editor);
    const auto m = render (*mono.editor);
    savePngIfAsked (m, "editor-mono");

    // The "mid" plate of the stereo artwork; a blank panel in mono.
    const juce::Point<int> midPlate (250, 420);
    // The two limits leave a wide gap between 0.25 and 0.6, so one and the same picture cannot
    // satisfy both checks.
    EXPECT_GT (brightness (s, midPlate), 0.6f);
    EXPECT_LT (brightness (m, midPlate), 0.25f);
    // Elsewhere both backgrounds agree.
    EXPECT_NEAR (brightness (s, { 20, 300 }), brightness (m, { 20, 300 }), 0.02f);
}

TEST (EditorLayout, WithoutArtworkTheEditorIsFilledWithTheDarkenedWindowColour)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EditorTestProbe (e).clearBackgroundImage();
    const auto image = render (e);
    // JUCE's darker (0.8f) divides the colour channels by 1 + 0.8, so a channel of 180 ends up at
    // about 100.
    const auto expected = e.findColour (juce::ResizableWindow::backgroundColourId).darker (0.8f);
    // The probes are clear of controls, meters and panels: x = 4 is left of infoPanel at 8, and x
    // = 740 is the first column right of developerPage (12 + 728). The colours are flat, so they
    // are compared exactly.
    EXPECT_EQ (image.getPixelAt (4, 470).getARGB(), expected.getARGB());
    EXPECT_EQ (image.getPixelAt (740, 100).getARGB(), expected.getARGB());
}
} // namespace
