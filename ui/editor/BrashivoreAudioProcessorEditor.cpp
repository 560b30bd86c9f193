// The editor's construction: every control with its texts, fonts, properties
// and parameter attachment, the panels, overlays and meters, the listeners,
// and last the poller and the timer, so no callback runs on a half-built editor.
#include "ui/editor/BrashivoreAudioProcessorEditor.h"

#include "state/EmbeddedResources.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/editor/KnobValueText.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/FocusWithinWindow.h"
#include "ui/kit/ThemePalette.h"
#include "ui/presets/PresetUi.h"

namespace
{
using Tobrek::ui::CornerRadii;

// Corner sets for buttons that form a strip: roundLeft for its left end, roundRight for its right
// end and square for what lies between, so that the inner edges meet flat.
constexpr CornerRadii roundLeft { 12.0f, 0.0f, 12.0f, 0.0f };
constexpr CornerRadii roundRight { 0.0f, 12.0f, 0.0f, 12.0f };
constexpr CornerRadii roundAll { 12.0f, 12.0f, 12.0f, 12.0f };
constexpr CornerRadii square { 0.0f, 0.0f, 0.0f, 0.0f };

juce::Image loadEmbeddedImage (const char* resourceName)
{
    int size = 0;
    // The image cache hands back an image it has already decoded from the same data. A missing or
    // empty resource yields a null image instead, so callers get something they can pass on either
    // way.
    if (const char* data = findEmbeddedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

void configureCaption (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::centred);
    // Captions let clicks through to whatever lies beneath them.
    label.setInterceptsMouseClicks (false, false);
}

// Role-coloured buttons of the panels: pink hover, corner radius 12.
void configurePanelButton (BarButton& b, bool lightText)
{
    b.roleColours = true;
    b.pinkHover = true;
    b.lightText = lightText;
    b.cornerRadii = roundAll;
}

juce::String limiterModeText (int mode)
{
    // Any value other than 0 and 1 reads as AGGRO, negative ones included.
    return mode == 0 ? "OFF" : (mode == 1 ? "SAFE" : "AGGRO");
}
} // namespace

//==============================================================================
BrashivoreAudioProcessorEditor::BrashivoreAudioProcessorEditor (BrashivoreAudioProcessor& p)
    : tobAaxAutomation::Editor (p),
      asyncPoller ([this] { handleAsyncUpdate(); }),
      processor (p),
      presetManager (p.getPresetManager()),
      presetDisplay ("Default", makeMontserratFont (17.0f)),
      prevPresetButton ("<", makeMontserratFont (18.0f)),
      nextPresetButton (">", makeMontserratFont (18.0f)),
      slotAButton ("A", makeMontserratFont (18.0f)),
      slotBButton ("B", makeMontserratFont (18.0f)),
      advancedToggle ("+", makeMontserratFont (23.0f)),
      bypassButton ("BYP", makeMontserratFont (18.0f)),
      stereoModeButton ({}, makeMontserratFont (15.0f)),
      limiterModeButton ({}, makeMontserratFont (15.0f)),
      deltaButton ("DELTA", makeMontserratFont (15.0f)),
      oversamplingButton ({}, makeMontserratFont (15.0f)),
      msButton ({}, makeMontserratFont (15.0f)),
      manualButton ("MANUAL", makeMontserratFont (15.0f)),
      websiteButton ("WEBSITE", makeMontserratFont (15.0f)),
      shortcutsButton ("SHORTCUTS", makeMontserratFont (15.0f)),
      meterSource (p),
      peakMeter (meterSource),
      grMeter (meterSource)
{
    auto& tree = processor.getValueTreeState();

    // The raw value pointers are fetched once and kept in the order of ParamIds::tracked, which is
    // the order rawValue is indexed by. An id the tree does not know leaves a null pointer, which
    // rawValue reads as 0.
    knobLookAndFeel.knobImages = TobKorvelLookAndFeel::loadEmbeddedImages();
    for (int i = 0; i < ParamIds::numTracked; ++i)
        rawValues[(size_t) i] = tree.getRawParameterValue (ParamIds::tracked[(size_t) i]);

    // The shared shortcut switch: the per-user file decides it when it holds
    // one; a switch made in another open instance of the same format reaches
    // this one (the Standalone shares only the file).
    {
        const juce::String product (BrashivoreAudioProcessor::productName);
        auto& switchFlags = processor.getInterfaceFlags().shortcutsFlags;
        // The setting is read before subscribing, so the flags already hold the stored value when
        // the first notice from another instance can arrive.
        tobUiShortcuts::readShortcutSettingInto (switchFlags, tobUiShortcuts::ShortcutSetting (product));
        // The notice may come when this editor is gone or on its way out, so the callback holds a
        // pointer that turns null with the editor and also checks isBeingDestroyed.
        juce::Component::SafePointer<BrashivoreAudioProcessorEditor> safeThis (this);
        shortcutSubscription.subscribe (switchFlags, product, (int) processor.wrapperType, [safeThis] {
            if (auto* e = safeThis.getComponent(); e != nullptr && ! e->isBeingDestroyed())
                e->updateShortcutsToggle();
        });
    }

    // These two buttons have no attachment, so their parameters are tied to them here by hand. The
    // sliders get theirs in makeSliderAttachment and the bypass button in buildTopBar.
    setAaxParameterProperty (limiterModeButton, ParamIds::safeLimiterMode);
    setAaxParameterProperty (msButton, ParamIds::msPostClip);

    setLookAndFeel (&knobLookAndFeel);
    // With true the listener also hears clicks on every nested child, not only those on the
    // editor's own surface.
    addMouseListener (&infoPanelCloser, true);

    // The preset bar, browser, save/delete flows and A/B menu: they copy the
    // slot keys (under the processor's locks) and build the preset list.
    buildPresetUi();

    for (const auto* id : ParamIds::tracked)
        trackedParamIds.emplace_back (id);
    // Goes through presetUi, so it can only run once buildPresetUi has made it.
    presetUi->copyPresetKeysFromProcessor();
    extractSlotParamValues (0);
    extractSlotParamValues (1);
    updatePresetNameDisplay();

    // Backgrounds.
    backgroundImage = loadEmbeddedImage ("BRASHIVORE_BG_png");
    monoBackgroundImage = loadEmbeddedImage ("BRASHIVORE_BG_MONO_png");
    background.setImage (backgroundImage);
    setOpaque (true); // the background, or the plain fill, covers everything
    monoBackgroundLayer.setImage (monoBackgroundImage);
    addChildComponent (monoBackgroundLayer);
    monoBackgroundLayer.setInterceptsMouseClicks (false, false);
    // The layer starts hidden and fully transparent; its real state is set further down, once the
    // editor has its size.
    monoBackgroundLayer.setOpacityNow (0.0f);
    monoBackgroundLayer.toBack();

    buildMainKnobs();
    buildTopBar();

    // Flash overlays (clickFlash finds its parent when a button is clicked).
    addChildComponent (presetLoadFlash);
    presetLoadFlash.colour = juce::Colours::white;
    presetLoadFlash.cornerRadii = square;
    addChildComponent (slotFlash);
    slotFlash.colour = juce::Colours::white;
    slotFlash.cornerRadii = roundAll;

    buildAdvancedPanel();
    buildClipModeSlider();

    // Texts that follow parameters.
    showOversamplingChoice();
    showMsMode();
    showClipModeName (truncatedValue (ParamIds::idxClipMode));

    buildInfoPanel();
    buildDeveloperPage();

    advancedPanel.addAndMakeVisible (versionLabel);
    configureCaption (versionLabel, juce::String ("BRASHIVORE v") + versionText, makeMontserratBoldFont (16.0f),
                      ThemePalette::colour (6));

    // Listeners, then the meters (the peak meter at the back).
    for (const auto& id : trackedParamIds)
        if (tree.getParameter (id) != nullptr)
            tree.addParameterListener (id, this);
    addAndMakeVisible (grMeter);
    addAndMakeVisible (peakMeter);
    // This also puts the meter behind the mono background layer for now, which is why that layer
    // is sent to the back once more below.
    peakMeter.toBack();
    attachMeterBackdrops();

    addChildComponent (bypassOverlay);
    bypassOverlay.setInterceptsMouseClicks (false, false);
    bypassOverlay.colour = juce::Colours::black;
    bypassOverlay.cornerRadii = square;
    bypassOverlay.setWantsKeyboardFocus (true);

    // An overlay that starts animating comes to the front; the editor's order
    // (panels, call-outs, dialogs above the dimming) is put back at once.
    for (auto* overlay : { &bypassOverlay, &presetLoadFlash, &clickFlash, &slotFlash })
        overlay->onBroughtToFront = [this] {
            // The overlays can still call this while the editor is being taken down, when the
            // stacking order no longer matters and must not be touched.
            if (! destroying.load())
                restackOverlays();
        };

    // presetDisplay belongs to two pairs, so the previous button, the name and the next button
    // form one strip with two seams; the A and B buttons form a second strip with one.
    joinedUnderlay.setPair (0, &prevPresetButton, &presetDisplay);
    joinedUnderlay.setPair (1, &presetDisplay, &nextPresetButton);
    joinedUnderlay.setPair (2, &slotAButton, &slotBButton);
    joinedUnderlay.setSeamColour (ThemePalette::colour (2));
    joinedUnderlay.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (joinedUnderlay);
    // prevPresetButton was the first of the joined buttons to be added, so a place behind it is
    // behind all of them.
    joinedUnderlay.toBehind (&prevPresetButton);

    // setSize calls resized() straight away, so it has to wait until the controls to be laid out
    // have been built.
    setSize (EditorGeometry::width, EditorGeometry::height);

    // Mono background as the bus layout says, from the first paint.
    monoBackgroundLayer.setVisible (true);
    // From here the layer stays visible and only its opacity tells the layouts apart: 0 for
    // stereo, 1 for everything else.
    monoBackgroundLayer.setOpacityNow (isStereoLayout() ? 0.0f : 1.0f);
    // Sent back again to end up behind the peak meter, which was itself moved to the back after
    // this layer.
    monoBackgroundLayer.toBack();

    // Bypass dimming from the first paint.
    bypassOn = tree.getParameter (ParamIds::bypass) != nullptr && rawValue (ParamIds::idxBypass) > 0.5f;
    restackOverlays();
    // The overlay is set directly to its final state, dimmed at 0.8 or hidden, so an editor opened
    // while bypassed is dark from the start.
    bypassOverlay.setAlpha (bypassOn ? 0.8f : 0.0f);
    bypassOverlay.setVisible (bypassOn);
    refreshBypassOverlay();

    // The editor takes the keyboard when it first shows (grabbing now does
    // nothing: it is not on screen yet).
    setWantsKeyboardFocus (true);
    // Tab moves among the editor's own fields (a dialog's), never on to
    // controls of the window around it (the Standalone's buttons).
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    grabFocusOnceShowing();
    juce::Desktop::getInstance().addFocusChangeListener (this);

    // The listener asks isDialogTakingKeys through a callback, so it gets the state at the time it
    // asks and not the one at construction. Commands come back through handleCommandMessage.
    infoKeyListener = std::make_unique<TobDialog::InfoKeyListener> (
        *this, processor.getInterfaceFlags().shortcutsFlags, [this] { return isDialogTakingKeys(); },
        [this] (int command) { handleCommandMessage (command); });
    addKeyListener (infoKeyListener.get());
    // Must follow the creation of infoKeyListener: listenToWindowKeys returns at once while there
    // is none.
    listenToWindowKeys();

    limiterModeButton.getProperties().set ("modeIndex", truncatedValue (ParamIds::idxSafeLimiterMode));
    limiterModeButton.repaint();

    lastStateChangeCount = processor.getStateChangeCounter();
    updateOversamplingLockout();

    asyncPoller.startTimer (pollerIntervalMs);
    startTimer (timerIntervalMs);
}

//==============================================================================
void BrashivoreAudioProcessorEditor::configureKnob (InteractiveSlider& slider, const juce::String& knobType)
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A knob that does not want the focus leaves the keyboard to the editor when it is clicked, so
    // the shortcuts go on working.
    slider.setWantsKeyboardFocus (false);
    slider.getProperties().set ("knob_type", knobType);
    slider.setColour (juce::Slider::textBoxTextColourId, ThemePalette::colour (11));
    // The last argument makes the knob stop at either end instead of jumping from maximum to
    // minimum during a drag. Neither range nor value is set here; both come with the parameter
    // attachment.
    slider.setRotaryParameters (EditorGeometry::knobStartAngle, EditorGeometry::knobEndAngle, true);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
BrashivoreAudioProcessorEditor::makeSliderAttachment (juce::AudioProcessorValueTreeState& tree,
                                                      const juce::String& parameterId, juce::Slider& slider)
{
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    // The attachment gives the slider the parameter's range and current value and then keeps the
    // two in step. Without the parameter the result is null and the slider stays unattached;
    // callers store the null like any other result.
    if (tree.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, slider);
    setAaxParameterProperty (slider, parameterId);
    return attachment;
}

void BrashivoreAudioProcessorEditor::setAaxParameterProperty (juce::Component& c, const juce::String& parameterId)
{
    // The property is only of use to the gesture shield, which exists in the AAX wrapper alone.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return;

    const auto& property = tobAaxAutomation::parameterPropertyId();
    // Removed first, so that a control whose new parameter is missing or cannot be automated does
    // not keep an old index. Without the property the shield's search passes the control by and an
    // ordinary click reaches it.
    c.getProperties().remove (property);
    // getParameterIndex counts in the processor's flat parameter list, the same list
    // findParameterAt checks the index against.
    if (auto* param = processor.getValueTreeState().getParameter (parameterId); param != nullptr && param->isAutomatable())
        c.getProperties().set (property, param->getParameterIndex());
}

void BrashivoreAudioProcessorEditor::buildMainKnobs()
{
    using namespace KnobValueText;
    auto& tree = processor.getValueTreeState();

    // One row of the tables below, filled by position: a member added or moved here has to be
    // added or moved in every row of both tables. The slider is a reference, so a row sets up the
    // editor's own control.
    struct Knob
    {
        InteractiveSlider& slider;
        const char* type;
        bool jost, bold;
        float fontHeight;
        bool overlay;
        std::function<juce::String (double)> text;
        std::function<double (const juce::String&, double)> parse;
        const char* parameterId;
    };

    // Values drawn on the slider itself everywhere but on the two faders, whose
    // captions show the value.
    const Knob knobs[] = {
        { inputKnob, "sliderBlue", true, true, 13.0f, false, formatLevelDb, parseInputDb, ParamIds::input },
        { outputKnob, "sliderBlue", true, true, 13.0f, false, formatLevelDb, parseOutputDb, ParamIds::output },
        { ceilingKnob, "white", true, true, 32.0f, true, formatLevelDb, parseCeilingDb, ParamIds::ceiling },
        { driveKnob, "red", true, true, 32.0f, true, formatDrivePercent, parseDrivePercent, ParamIds::drive },
        { midKnob, "black", false, false, 14.0f, true, formatMidSideDb, {}, ParamIds::midVolume },
        { sideKnob, "black", false, false, 14.0f, true, formatMidSideDb, {}, ParamIds::sideVolume },
    };

    for (const auto& k : knobs)
    {
        // The general setup comes first, then the row's own texts and fonts, and the attachment
        // last, so the slider is ready to show its value when the parameter's value arrives.
        configureKnob (k.slider, k.type);
        k.slider.valueFontJost = k.jost;
        k.slider.valueFontBold = k.bold;
        k.slider.valueFontHeight = k.fontHeight;
        k.slider.valueOverlay = k.overlay;
        k.slider.textFromValue = k.text;
        k.slider.valueFromText = k.parse;
        sliderAttachments.push_back (makeSliderAttachment (tree, k.parameterId, k.slider));
    }
    // Replaces the text colour configureKnob gave to every knob, so it has to come after the loop.
    ceilingKnob.setColour (juce::Slider::textBoxTextColourId, ThemePalette::colour (6));
    driveKnob.setEnabled (true);
    driveKnob.setAlpha (1.0f);

    // Captions.
    struct Caption
    {
        juce::Label& label;
        const char* text;
    };
    const Caption captions[] = { { inLabel, "in" },   { outLabel, "out" },   { ceilingLabel, "CEILING" },
                                 { driveLabel, "DRIVE" }, { midLabel, "mid" }, { sideLabel, "side" } };
    for (const auto& c : captions)
    {
        // The captions are told apart by address: the ceiling and drive labels get the large Jost
        // font and colour 11's counterpart 6, the other four the small black one.
        const bool big = &c.label == &ceilingLabel || &c.label == &driveLabel;
        configureCaption (c.label, c.text, big ? makeJostFont (32.0f) : makeMontserratFont (18.0f),
                          big ? ThemePalette::colour (6) : juce::Colours::black);
        addAndMakeVisible (c.label);
    }
    inLabel.setFont (makeMontserratFont (18.0f));
    outLabel.setFont (makeMontserratFont (18.0f));

    // The two faders draw no value on themselves; their label does it for them. captionText keeps
    // the plain word, "in" or "out", apart from whatever the label shows at the moment.
    inputKnob.caption = &inLabel;
    inputKnob.captionText = inLabel.getText();
    outputKnob.caption = &outLabel;
    outputKnob.captionText = outLabel.getText();
    updateMidSideControls();

    // The filter knobs; their captions are printed on the background.
    const Knob filters[] = {
        { hpfKnob, "black", false, false, 14.0f, true, formatHpfFrequency, {}, ParamIds::outputHpf },
        { lpfKnob, "black", false, false, 14.0f, true, formatLpfFrequency, {}, ParamIds::outputLpf },
    };
    // These two knobs get no caption label, since theirs is part of the background image; the rest
    // follows the pattern of the knobs above, with the attachment again last.
    for (const auto& k : filters)
    {
        configureKnob (k.slider, k.type);
        k.slider.valueFontBold = false;
        k.slider.valueFontHeight = k.fontHeight;
        k.slider.textFromValue = k.text;
        sliderAttachments.push_back (makeSliderAttachment (tree, k.parameterId, k.slider));
    }

    // The caret of a typed value: a colour of the palette its text does not
    // use, clear against the ground it is typed on (the knob, or the fader's
    // caption plate).
    for (auto* knob : { &driveKnob, &midKnob, &sideKnob, &hpfKnob, &lpfKnob })
        knob->setColour (juce::CaretComponent::caretColourId, ThemePalette::colour (14)); // amber on red and black
    ceilingKnob.setColour (juce::CaretComponent::caretColourId, ThemePalette::colour (7)); // pink on white, by red text
    for (auto* fader : { &inputKnob, &outputKnob })
        fader->setColour (juce::CaretComponent::caretColourId, ThemePalette::colour (6)); // red by black text
}

void BrashivoreAudioProcessorEditor::buildTopBar()
{
    auto& tree = processor.getValueTreeState();

    for (auto* b : { &prevPresetButton, &nextPresetButton })
    {
        addAndMakeVisible (b);
        b->addListener (this);
        // The arrows step through presets without taking the keyboard away from the editor.
        b->setWantsKeyboardFocus (false);
    }

    addAndMakeVisible (presetDisplay);
    presetDisplay.addListener (this);
    presetDisplay.justification = juce::Justification::centred;
    presetDisplay.lightText = true;
    // The click is reported on the press and not on the release.
    presetDisplay.setTriggeredOnMouseDown (true);
    presetDisplay.getProperties().set ("isPresetDisplay", true);

    for (auto* b : { &slotAButton, &slotBButton, &advancedToggle })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }
    // The button flips its own state before its listeners are told, so they read the new state,
    // not the old one.
    advancedToggle.setClickingTogglesState (true);
    advancedToggle.font = makeMontserratFont (23.0f);

    addAndMakeVisible (bypassButton);
    bypassButton.addListener (this);
    bypassButton.setClickingTogglesState (true);

    // Both flags come from the same question, asked once as it is and once negated, so the two
    // buttons start out with one of them selected.
    slotAButton.selected = processor.isStateA();
    slotBButton.selected = ! processor.isStateA();

    // The popup callbacks hold a pointer that turns null when the editor is deleted, and do
    // nothing then.
    juce::Component::SafePointer<BrashivoreAudioProcessorEditor> safeThis (this);
    slotAButton.onPopupClick = [safeThis] (const juce::MouseEvent&) {
        if (auto* e = safeThis.getComponent())
            e->showStateContextMenuForSlot (0, e->slotAButton);
    };
    slotBButton.onPopupClick = [safeThis] (const juce::MouseEvent&) {
        if (auto* e = safeThis.getComponent())
            e->showStateContextMenuForSlot (1, e->slotBButton);
    };

    // The attachment takes the parameter by reference, so it can only be made when the parameter
    // exists. The null argument means that bypass changes go into no undo history.
    if (auto* bypass = tree.getParameter (ParamIds::bypass))
        bypassAttachment = std::make_unique<juce::ButtonParameterAttachment> (*bypass, bypassButton, nullptr);
    setAaxParameterProperty (bypassButton, ParamIds::bypass);

    // The radii follow the two strips: left end, square middle and right end for the presets, left
    // and right end for A and B. The two buttons that stand alone are rounded all round.
    prevPresetButton.lightText = true;
    prevPresetButton.cornerRadii = roundLeft;
    nextPresetButton.lightText = true;
    nextPresetButton.cornerRadii = roundRight;
    presetDisplay.cornerRadii = square;
    slotAButton.cornerRadii = roundLeft;
    slotBButton.cornerRadii = roundRight;
    advancedToggle.cornerRadii = roundAll;
    bypassButton.cornerRadii = roundAll;
}

void BrashivoreAudioProcessorEditor::buildAdvancedPanel()
{
    addChildComponent (advancedPanel);
    // The open state lives with the processor, so the panel comes back as it was left when the
    // editor is closed and opened again.
    const bool open = processor.getInterfaceFlags().uiAdvPanelOpen.load();
    // Sent without notification: the listener would otherwise treat restoring the state as a
    // click.
    advancedToggle.setToggleState (open, juce::dontSendNotification);
    advancedToggle.setLabelText (open ? "-" : "+");
    advancedPanel.setVisible (open);
    // Visibility and alpha are set together; a panel made visible while its alpha was still 0
    // would take clicks without being seen.
    advancedPanel.setAlpha (open ? 1.0f : 0.0f);
    if (open)
        advancedPanel.toFront (false);

    advancedPanel.addAndMakeVisible (oversamplingButton);
    oversamplingButton.addListener (this);
    configurePanelButton (oversamplingButton, false);
    oversamplingButton.getProperties().set ("role", "oversampling");

    advancedPanel.addAndMakeVisible (limiterModeButton);
    configurePanelButton (limiterModeButton, false);
    // A toggle has only two states and the limiter has three, so the button does not flip itself;
    // showLimiterMode writes the mode onto it.
    limiterModeButton.setClickingTogglesState (false);
    limiterModeButton.addListener (this);
    limiterModeButton.getProperties().set ("role", "clip");
    showLimiterMode (truncatedValue (ParamIds::idxSafeLimiterMode));

    advancedPanel.addAndMakeVisible (stereoModeButton);
    stereoModeButton.addListener (this);
    stereoModeButton.setLabelText ("STEREO");
    // Here too a click leaves the button's own state alone.
    stereoModeButton.setClickingTogglesState (false);
    configurePanelButton (stereoModeButton, true);

    advancedPanel.addAndMakeVisible (msButton);
    msButton.addListener (this);
    msButton.setClickingTogglesState (false);
    configurePanelButton (msButton, true);

    advancedPanel.addAndMakeVisible (deltaButton);
    deltaButton.addListener (this);
    deltaButton.setClickingTogglesState (true);
    // Delta listening is a flag of the processor and not read from a parameter here, so its state
    // is copied by hand, without notifying the listener.
    deltaButton.setToggleState (processor.getInterfaceFlags().deltaListen.load(), juce::dontSendNotification);
    configurePanelButton (deltaButton, true);
}

void BrashivoreAudioProcessorEditor::buildClipModeSlider()
{
    addAndMakeVisible (clipModeSlider);
    clipModeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    clipModeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Whole steps from 0 to count - 1, one for each mode: five modes, for example, would give the
    // positions 0 to 4.
    clipModeSlider.setRange (0.0, (double) (ClipModes::count - 1), 1.0);
    clipModeSlider.getProperties().set ("tube_mode_slider", true);
    clipModeSlider.setColour (juce::Slider::textBoxTextColourId, ThemePalette::colour (11));
    clipModeSlider.valueFontBold = true;
    clipModeSlider.valueFontHeight = 18.0f;
    clipModeSlider.valueOverlay = false;
    clipModeSlider.setWantsKeyboardFocus (false);
    clipModeSlider.textFromValue = KnobValueText::formatClipMode;
    // Set before the attachment is made, so that a change of value the attachment brings in
    // already runs onClipModeChanged.
    clipModeSlider.onValueChange = [this] { onClipModeChanged(); };
    sliderAttachments.push_back (makeSliderAttachment (processor.getValueTreeState(), ParamIds::clipMode, clipModeSlider));
    // The attachment sets the parameter's default; a double-click gives the first mode.
    clipModeSlider.setDoubleClickReturnValue (true, 0.0);
    clipModeSlider.typedEntry = false; // a double-click means "HARD", not a hidden number field

    // Reads the slider after the attachment has set it, so the caption starts with the mode in
    // force.
    configureCaption (clipModeLabel, KnobValueText::clipModeName (KnobValueText::clipModeIndex (clipModeSlider.getValue())),
                      makeJostFont (32.0f), ThemePalette::colour (6));
    addAndMakeVisible (clipModeLabel);
}

void BrashivoreAudioProcessorEditor::buildInfoPanel()
{
    addChildComponent (infoPanel);
    infoPanel.setOpaque (false);

    // (The toggle makes itself transparent, unfocusable and hover-lit.)
    juce::Component::SafePointer<BrashivoreAudioProcessorEditor> safeThis (this);
    infoPanelToggle.onClick = [safeThis] {
        if (auto* e = safeThis.getComponent())
            e->toggleInfoPanel();
    };
    addAndMakeVisible (infoPanelToggle);
    // The info toggle was just added above its siblings, so the advanced button is raised over it
    // and keeps its clicks wherever the two overlap.
    advancedToggle.toFront (false);

    // Holds references, so the loop below works on the editor's own buttons and not on copies.
    struct InfoButton
    {
        BarButton& button;
        const char* role;
    };
    for (const auto& b : { InfoButton { manualButton, "manual" }, InfoButton { websiteButton, "website" },
                           InfoButton { shortcutsButton, "shortcut" } })
    {
        infoPanel.addAndMakeVisible (b.button);
        b.button.addListener (this);
        configurePanelButton (b.button, true);
        b.button.getProperties().set ("role", b.role);
    }
    infoPanel.addAndMakeVisible (aboutBlock);

    // Comes after the buttons are in place, so the shortcuts button starts with the switch read in
    // the constructor.
    updateShortcutsToggle();
}

void BrashivoreAudioProcessorEditor::buildDeveloperPage()
{
    // The page builds its own controls from the processor's developer values.
    addChildComponent (developerPage);
    developerPage.setOpaque (false);
    showAdvancedPage();
}

void BrashivoreAudioProcessorEditor::grabFocusOnceShowing()
{
    // Called from the constructor, visibilityChanged and parentHierarchyChanged; the first call
    // that finds the editor on screen takes the keyboard. Later ones do nothing, so a hide and
    // show does not pull the focus away from where the user has put it.
    if (focusGrabbed || ! isShowing())
        return;
    focusGrabbed = true;
    grabKeyboardFocus();
}

// A window that takes the keyboard itself (the Standalone's) does so when it
// gets the keyboard back and what had it there is gone: a value entry that
// ended while the user was in another program. The shortcuts would then do
// nothing until a click; the editor takes the keyboard over from the window.
void BrashivoreAudioProcessorEditor::globalFocusChanged (juce::Component* focused)
{
    // isParentOf is true only for a component that contains the editor. Focus on the editor itself
    // or on a field inside it is left alone, and null, when nothing has the focus, is ignored.
    if (focused != nullptr && focused->isParentOf (this) && ! destroying.load() && isShowing())
        FocusWithinWindow::give (*this);
}

void BrashivoreAudioProcessorEditor::listenToWindowKeys()
{
    // Without a parent the editor is its own top-level component; that counts as no window. So
    // does an editor being destroyed, which makes this same method take the listener off the old
    // window.
    auto* window = getTopLevelComponent();
    if (window == this || destroying.load())
        window = nullptr;
    // The method runs with every change of parents, so an unchanged window ends it here and the
    // listener is not moved needlessly.
    if (infoKeyListener == nullptr || window == windowForKeys.getComponent())
        return;
    // The old window may have been deleted in the meantime; the pointer is then null and there is
    // nothing to remove the listener from.
    if (auto* old = windowForKeys.getComponent())
        old->removeKeyListener (infoKeyListener.get());
    windowForKeys = window;
    if (window != nullptr)
        window->addKeyListener (infoKeyListener.get());
}

void BrashivoreAudioProcessorEditor::visibilityChanged() { grabFocusOnceShowing(); }
void BrashivoreAudioProcessorEditor::parentHierarchyChanged()
{
    // The editor may have moved to another window, so the key listener follows it there before the
    // focus is considered.
    listenToWindowKeys();
    grabFocusOnceShowing();
}

//==============================================================================
float BrashivoreAudioProcessorEditor::rawValue (int trackedIndex) const noexcept
{
    const auto* v = rawValues[(size_t) trackedIndex];
    // One value is read on its own, with nothing else that has to be seen in order with it, so
    // relaxed loading is enough.
    return v != nullptr ? v->load (std::memory_order_relaxed) : 0.0f;
}

bool BrashivoreAudioProcessorEditor::isStereoLayout() const
{
    // Both sides need two channels: one channel in and two out counts as not stereo and gets the
    // mono background.
    return processor.getTotalNumInputChannels() == 2 && processor.getTotalNumOutputChannels() == 2;
}

void BrashivoreAudioProcessorEditor::onClipModeChanged()
{
    const double v = clipModeSlider.getValue();
    const int index = KnobValueText::clipModeIndex (v);
    // Snaps a value between two modes onto its index; one within a millionth of it is left as it
    // is. Setting it without notification keeps this handler from calling itself.
    if (std::abs (v - (double) index) > 1.0e-6)
        clipModeSlider.setValue ((double) index, juce::dontSendNotification);
    clipModeLabel.setText (KnobValueText::clipModeName (index), juce::dontSendNotification);
}

void BrashivoreAudioProcessorEditor::showLimiterMode (int mode)
{
    // Changing a property does not redraw a component, hence the explicit repaint at the end.
    limiterModeButton.getProperties().set ("modeIndex", mode);
    limiterModeButton.setLabelText (limiterModeText (mode));
    limiterModeButton.repaint();
}

void BrashivoreAudioProcessorEditor::showMsMode()
{
    // The parameter is a switch stored as a float, so 0.5 divides off (0) from on (1).
    msButton.setLabelText (rawValue (ParamIds::idxMsPostClip) > 0.5f ? "M/S: POST" : "M/S: PRE");
    msButton.repaint();
}

void BrashivoreAudioProcessorEditor::showOversamplingChoice()
{
    // The cast gives null both for a missing parameter and for one that is not a choice; the
    // button then keeps what it shows.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.getValueTreeState().getParameter (ParamIds::oversampling));
    if (choice == nullptr)
        return;
    const int index = choice->getIndex();
    // An index outside the list gives an empty text instead of reading past its end.
    const auto text = juce::isPositiveAndBelow (index, choice->choices.size()) ? choice->choices[index] : juce::String();
    // Runs with every update: repaints only what changed.
    if ((int) oversamplingButton.getProperties()["modeIndex"] == index && oversamplingButton.getButtonText() == text)
        return;
    // Also reached on the first call with index 0: a property not yet set reads as 0, but the
    // button's text is still empty and so differs from any named choice.
    oversamplingButton.getProperties().set ("modeIndex", index);
    oversamplingButton.setLabelText (text);
    oversamplingButton.repaint();
}

void BrashivoreAudioProcessorEditor::showClipModeName (int index)
{
    // The raw value is truncated: anything above the last mode reads as it,
    // anything below the first as the first. A label repaints itself when its text changes.
    clipModeLabel.setText (KnobValueText::clipModeName (index), juce::dontSendNotification);
}

//==============================================================================
int getParamIntValue (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    // The raw value is in the parameter's own range, not 0 to 1. Rounding turns 1.9999 into 2,
    // where cutting off would give 1. An unknown id gives 0, which the caller cannot tell from a
    // real 0.
    if (auto* v = tree.getRawParameterValue (parameterId))
        return juce::roundToInt (v->load());
    return 0;
}

void setParamBoolNotifying (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, bool on)
{
    if (auto* param = tree.getParameter (parameterId))
    {
        // The gesture calls frame the change so that the host sees it as one complete user action,
        // for example when it records automation. The value between them is normalised, so 1 is on
        // and 0 is off. An unknown id changes nothing.
        param->beginChangeGesture();
        param->setValueNotifyingHost (on ? 1.0f : 0.0f);
        param->endChangeGesture();
    }
}
