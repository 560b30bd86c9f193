// The editor's painting, its fixed layout from EditorGeometry, the stacking
// order of panels, overlays and dialogs, and the panels' opening and closing.
#include "ui/editor/BrashivoreAudioProcessorEditor.h"

#include "ui/editor/EditorGeometry.h"
#include "ui/presets/PresetBrowserController.h"
#include "ui/presets/PresetUi.h"
#include "ui/presets/SlotMenuController.h"

namespace
{
// Places the controls and decides what lies above what. Boxes come either straight from
// EditorGeometry or from neighbours that resized() has just placed, so its order of statements
// matters. restackOverlays() is the one full statement of the stacking order, and whatever shows
// or hides a panel calls it afterwards, because it looks at which panels are visible at that
// moment. While a dialog is open, resized() stops early and restackOverlays() keeps the dialog on
// top.
juce::Rectangle<int> rect (EditorGeometry::Box b) { return { b.x, b.y, b.w, b.h }; }

// A caption measured from the knob's current bounds and the editor's height.
juce::Rectangle<int> captionBelow (juce::Rectangle<int> knob, int editorHeight, int height, int offsetFromBottom)
{
    // The caption is 16 pixels wider than the knob on each side and is pushed up if it would leave
    // the editor. A knob with its bottom at 300, a height of 24 and an offset of -12 put it at 288
    // in an editor 400 high, but at 276 in one 300 high.
    return { knob.getX() - 16, juce::jmin (editorHeight - height, knob.getBottom() + offsetFromBottom),
             knob.getWidth() + 32, height };
}
} // namespace

//==============================================================================
void BrashivoreAudioProcessorEditor::paint (juce::Graphics& g)
{
    paintBackground (g);
}

// Draws in the editor's coordinates. The meters call it too, through their backdrops, so anything
// painted here also appears behind them.
void BrashivoreAudioProcessorEditor::paintBackground (juce::Graphics& g)
{
    if (background.isValid())
    {
        background.draw (g);
        return;
    }

    // No artwork: the window colour of the look-and-feel, darkened.
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId).darker (0.8f));
}

void BrashivoreAudioProcessorEditor::attachMeterBackdrops()
{
    // Moving LEDs then repaint the meter alone, not the artwork behind it too.
    for (auto* meter : { static_cast<LedMeterBar*> (&grMeter), static_cast<LedMeterBar*> (&peakMeter) })
        meter->setBackdrop ([this, meter] (juce::Graphics& g) {
            // The meter paints with its own corner as the origin, so the artwork is shifted back
            // by the meter's position. For a meter at (50, 80) the artwork's point (50, 80) lands
            // on its (0, 0), and the backdrop joins the surroundings without a seam. The position
            // is read at each paint and so follows a new layout.
            g.addTransform (juce::AffineTransform::translation ((float) -meter->getX(), (float) -meter->getY()));
            paintBackground (g);
        });
}

void BrashivoreAudioProcessorEditor::resized()
{
    using namespace EditorGeometry;
    const int w = getWidth(), h = getHeight();

    joinedUnderlay.setBounds (0, 0, w, h);
    joinedUnderlay.repaint();

    if (auto* top = getTopModalLayer(); getModalCount() > 0 && top != nullptr)
    {
        // While a dialog is open only the dialog follows the size.
        top->setBounds (0, 0, w, h);
        // Passing true also gives the dialog the keyboard focus.
        top->toFront (true);
        return;
    }

    // Top bar, from the right edge leftwards.
    prevPresetButton.setBounds (rect (TopBar::prevPreset));
    // Each button takes its x from the one placed just before it, so moving a line up would read
    // old bounds. A and B have no gap between them and look like one pair. The preset display
    // comes last and takes whatever width is left between the two arrows.
    bypassButton.setBounds (w - 98, TopBar::y, TopBar::bypass.w, TopBar::size);
    advancedToggle.setBounds (bypassButton.getX() - TopBar::gap - TopBar::size, TopBar::y, TopBar::size, TopBar::size);
    slotBButton.setBounds (advancedToggle.getX() - TopBar::gap - TopBar::size, TopBar::y, TopBar::size, TopBar::size);
    slotAButton.setBounds (slotBButton.getX() - TopBar::size, TopBar::y, TopBar::size, TopBar::size);
    nextPresetButton.setBounds (slotAButton.getX() - TopBar::gap - TopBar::size, TopBar::y, TopBar::size, TopBar::size);
    presetDisplay.setBounds (prevPresetButton.getRight(), TopBar::y, nextPresetButton.getX() - prevPresetButton.getRight(),
                             TopBar::size);

    // Knobs and their captions.
    inputKnob.setBounds (rect (EditorGeometry::inputKnob));
    outputKnob.setBounds (rect (EditorGeometry::outputKnob));
    hpfKnob.setBounds (rect (EditorGeometry::hpfKnob));
    midKnob.setBounds (rect (EditorGeometry::midKnob));
    sideKnob.setBounds (rect (EditorGeometry::sideKnob));
    lpfKnob.setBounds (rect (EditorGeometry::lpfKnob));
    driveKnob.setBounds (rect (EditorGeometry::driveKnob));
    ceilingKnob.setBounds (rect (EditorGeometry::ceilingKnob));

    // A negative offset lets the caption overlap the lower edge of the knob's bounds; a positive
    // one leaves a gap. The knobs must have their bounds before this point.
    inLabel.setBounds (captionBelow (inputKnob.getBounds(), h, 24, -12));
    outLabel.setBounds (captionBelow (outputKnob.getBounds(), h, 24, -12));
    ceilingLabel.setBounds (captionBelow (ceilingKnob.getBounds(), h, 40, 0));
    driveLabel.setBounds (captionBelow (driveKnob.getBounds(), h, 40, 0));
    midLabel.setBounds (captionBelow (midKnob.getBounds(), h, 24, 8));
    sideLabel.setBounds (captionBelow (sideKnob.getBounds(), h, 24, 8));

    for (auto* k : { &hpfKnob, &lpfKnob })
    {
        k->setVisible (true);
        k->setAlpha (1.0f);
        // This raises the two filter knobs above their siblings for a moment; restackOverlays()
        // below then puts the overlays and panels back over them.
        k->toFront (false);
        k->repaint();
    }

    grMeter.setBounds (rect (EditorGeometry::grMeter));
    peakMeter.setBounds (rect (EditorGeometry::peakMeter));

    // The dimming starts under the header, so the top bar stays bright and bypass can still be
    // seen and switched off. jmax keeps the height from going negative in a very low editor.
    bypassOverlay.setBounds (0, headerHeight, w, juce::jmax (0, h - headerHeight));
    restackOverlays();

    monoBackgroundLayer.setBounds (0, 0, w, h);
    monoBackgroundLayer.toBack();

    // Only x follows the editor's width, which keeps the panel at the right edge; the other values
    // are fixed.
    advancedPanel.setBounds (w - 240, EditorGeometry::advancedPanel.y, EditorGeometry::advancedPanel.w,
                             EditorGeometry::advancedPanel.h);
    oversamplingButton.setBounds (rect (Advanced::oversamplingButton));
    stereoModeButton.setBounds (rect (Advanced::stereoModeButton));
    msButton.setBounds (rect (Advanced::msButton));
    limiterModeButton.setBounds (rect (Advanced::limiterModeButton));
    deltaButton.setBounds (rect (Advanced::deltaButton));
    // Hangs 8 pixels under the delta button, so it moves along if that button's box changes.
    versionLabel.setBounds (Advanced::versionLabel.x, deltaButton.getBottom() + 8, Advanced::versionLabel.w,
                            Advanced::versionLabel.h);

    clipModeSlider.setBounds (rect (EditorGeometry::clipModeSlider));
    clipModeLabel.setBounds (clipModeSlider.getX(), clipModeSlider.getBottom() - 12, clipModeSlider.getWidth(),
                             EditorGeometry::clipModeLabel.h);
    clipModeLabel.setVisible (true);

    infoPanelToggle.setBounds (rect (EditorGeometry::infoPanelToggle));
    infoPanel.setBounds (rect (EditorGeometry::infoPanel));
    aboutBlock.setBounds (rect (Info::about));
    manualButton.setBounds (rect (Info::manualButton));
    websiteButton.setBounds (rect (Info::websiteButton));
    shortcutsButton.setBounds (rect (Info::shortcutsButton));

    // The page grows with the editor up to a limit: a width of 900 gives 876, while 1400 is capped
    // at 1080 and gives 1056. The height likewise stops at 340 - 76 = 264.
    developerPage.setBounds (EditorGeometry::developerPage.x, headerHeight, juce::jmin (w, 1080) - 24,
                             juce::jmin (h, 340) - 76);
}

void BrashivoreAudioProcessorEditor::showAdvancedPage()
{
    developerPage.showPage (developerPage.getPageIndex());
}

void BrashivoreAudioProcessorEditor::toggleDeveloperPage()
{
    developerPageOpen = ! developerPageOpen;
    // Visibility is set before the restacking, which raises the page only if it is visible.
    developerPage.setVisible (developerPageOpen);
    showAdvancedPage();
    if (developerPageOpen)
        developerPage.toFront (false);
    restackOverlays();
}

//==============================================================================
void BrashivoreAudioProcessorEditor::restackOverlays()
{
    const bool dialogOpen = getModalCount() > 0;
    if (dialogOpen)
    {
        // A dialog darkens the editor itself; the bypass dimming steps aside.
        bypassOverlay.stopAnimation();
        bypassOverlay.setAlpha (0.0f);
        bypassOverlay.setVisible (false);
    }

    bypassOverlay.setBounds (0, EditorGeometry::headerHeight, getWidth(),
                             juce::jmax (0, getHeight() - EditorGeometry::headerHeight));
    monoBackgroundLayer.toBack();

    // Each toFront lands above the ones before it, so this sequence reads from bottom to top:
    // dimming, panels, top bar, flashes, call-outs, dialogs. Swapping two statements swaps their
    // layers. Passing false leaves the keyboard focus where it is.
    bypassOverlay.toFront (false);
    if (advancedPanel.isVisible())
        advancedPanel.toFront (false);
    if (developerPage.isVisible())
        developerPage.toFront (false);
    infoPanelToggle.toFront (false);
    if (infoPanel.isVisible())
        infoPanel.toFront (false);
    for (auto* b : { &prevPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton, &advancedToggle,
                     &bypassButton })
        b->toFront (false);
    for (auto* f : { &presetLoadFlash, &clickFlash, &slotFlash })
        if (f->getParentComponent() == this)
            f->toFront (false);
    if (presetUi != nullptr)
        for (auto* box : { presetUi->getBrowser().getCallOutBox(), presetUi->getSlotMenu().getCallOutBox() })
            if (box != nullptr && box->getParentComponent() == this)
                box->toFront (false);

    // Dialogs cover everything, the call-outs included, oldest first: a lower
    // dialog that takes the scrim back dims the controls too.
    for (const auto& host : modalLayerStack.getModalLayers())
        if (host != nullptr && host->getParentComponent() == this)
            host->toFront (false);

    // Only the topmost dialog asks for the focus, and only after all of them are in place, so the
    // focus doesn't wander through the lower ones.
    if (auto* top = getTopModalLayer(); dialogOpen && top != nullptr)
        top->toFront (true);
}

//==============================================================================
void BrashivoreAudioProcessorEditor::setAdvancedPanelOpen (bool open)
{
    // Set without notification, since a click on this toggle is what leads here through
    // buttonClicked.
    advancedToggle.setToggleState (open, juce::dontSendNotification);
    advancedToggle.setTextAnimated (open ? "-" : "+");
    // The processor outlives the editor, so the flag remains after this window has closed.
    processor.getInterfaceFlags().uiAdvPanelOpen = open;

    if (open)
    {
        advancedPanelFader.open();
        restackOverlays();
        return;
    }

    advancedPanelFader.close();
    juce::Component::SafePointer<BrashivoreAudioProcessorEditor> safeThis (this);
    // The order is settled again 220 ms after the close begins. The editor may be gone by then,
    // which the SafePointer reports as null, or be in its destructor, which the second test
    // catches. If the panel has been reopened meanwhile, the call just stacks what is visible
    // then.
    juce::Timer::callAfterDelay (220, [safeThis] {
        if (auto* e = safeThis.getComponent(); e != nullptr && ! e->isBeingDestroyed())
            e->restackOverlays();
    });
}

void BrashivoreAudioProcessorEditor::toggleInfoPanel()
{
    // The toggle comes first because restackOverlays() checks whether the info panel is visible.
    infoPanelController.toggle();
    restackOverlays();
}
