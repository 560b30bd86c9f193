// The editor built on a real processor: attachments, texts, start-up state,
// the automation-gesture base, and the meters against real audio.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ui/kit/KitTestSupport.h"

#include <vector>

using namespace editor_test;

namespace
{
// Counts the gestures and changes a host would be told about.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    // Registering here and unregistering in the destructor ties the counts to the recorder's
    // lifetime: changes made before it exists are not counted, and the parameter must outlive it.
    explicit GestureRecorder (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
    ~GestureRecorder() override { param.removeListener (this); }

    // A change is filed by the flag as it stands at that moment, so one sent before the begin or
    // after the end of a gesture lands in outside. A correct drag leaves outside at 0.
    void parameterValueChanged (int, float) override { ++(gestureOpen ? inGesture : outside); }
    void parameterGestureChanged (int, bool starting) override
    {
        (starting ? begins : ends) += 1;
        gestureOpen = starting;
    }

    juce::AudioProcessorParameter& param;
    int begins = 0, ends = 0, inGesture = 0, outside = 0;
    bool gestureOpen = false;
};

// Plays one press by calling the mouse handlers directly, so no window or real pointer is needed.
// From (50, 50) to (50, -10) the first move lands halfway, at (50, 20), and the second at the end
// point.
void drag (InteractiveSlider& s, juce::Point<float> from, juce::Point<float> to)
{
    using namespace kit_test;
    s.mouseDown (mouseEvent (s, from, leftButton(), from));
    s.mouseDrag (mouseEvent (s, (from + to) * 0.5f, leftButton(), from, 1, true));
    s.mouseDrag (mouseEvent (s, to, leftButton(), from, 1, true));
    s.mouseUp (mouseEvent (s, to, {}, from, 1, true));
}

struct KnobCase
{
    // A pointer to member rather than a reference, so one static table can serve many editors: a
    // test applies it to its own instance with .* when it needs the slider.
    InteractiveSlider BrashivoreAudioProcessorEditor::* knob;
    const char* id;
};

// Two tests walk this table in opposite directions, knob to parameter and parameter to knob, so a
// new attached slider needs a row here to be covered by both.
const KnobCase knobCases[] = {
    { &BrashivoreAudioProcessorEditor::inputKnob, "Input" },
    { &BrashivoreAudioProcessorEditor::outputKnob, "Output" },
    { &BrashivoreAudioProcessorEditor::ceilingKnob, "Ceiling" },
    { &BrashivoreAudioProcessorEditor::driveKnob, "Drive" },
    { &BrashivoreAudioProcessorEditor::midKnob, "MidVolume" },
    { &BrashivoreAudioProcessorEditor::sideKnob, "SideVolume" },
    { &BrashivoreAudioProcessorEditor::hpfKnob, "OutputHPF" },
    { &BrashivoreAudioProcessorEditor::lpfKnob, "OutputLPF" },
    { &BrashivoreAudioProcessorEditor::clipModeSlider, "ClipMode" },
};

TEST (EditorConstruction, DraggingAKnobMovesItsParameterInsideOneGesture)
{
    EditorRig rig;
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.id);
        auto& knob = (*rig.editor).*(c.knob);
        auto& param = rig.param (c.id);
        // Starting at 0.3 leaves room to rise, so the drag cannot be lost against the top of the
        // range. It happens before the recorder attaches, otherwise it would count as a change
        // outside a gesture.
        param.setValueNotifyingHost (0.3f);
        const float before = param.getValue();

        GestureRecorder recorder (param);
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        // The drag has to follow the slider's own axis. Screen y grows downward, so -60 moves the
        // pointer up, which raises a rotary or vertical slider; a horizontal one rises to the
        // right.
        const bool horizontal = knob.getSliderStyle() == juce::Slider::LinearHorizontal;
        drag (knob, centre, horizontal ? centre.translated (120.0f, 0.0f) : centre.translated (0.0f, -60.0f));

        EXPECT_GT (param.getValue(), before);
        EXPECT_EQ (recorder.begins, 1);
        EXPECT_EQ (recorder.ends, 1);
        EXPECT_GT (recorder.inGesture, 0);
        EXPECT_EQ (recorder.outside, 0);
        EXPECT_NEAR (knob.getValue(), param.convertFrom0to1 (param.getValue()), 1.0e-4);
    }
}

TEST (EditorConstruction, AHostChangeMovesTheKnobAndTheBypassButton)
{
    EditorRig rig;
    for (const auto& c : knobCases)
    {
        auto& param = rig.param (c.id);
        // Both ends of the range and a point between. The expected value is read back from the
        // parameter rather than computed from normalised, which keeps the check right for a
        // parameter that rounds to whole steps.
        for (float normalised : { 0.0f, 0.62f, 1.0f })
        {
            param.setValueNotifyingHost (normalised);
            EXPECT_NEAR (((*rig.editor).*(c.knob)).getValue(), param.convertFrom0to1 (param.getValue()), 1.0e-4) << c.id;
        }
    }

    rig.param ("Bypass").setValueNotifyingHost (1.0f);
    EXPECT_TRUE (rig.editor->bypassButton.getToggleState());
    rig.param ("Bypass").setValueNotifyingHost (0.0f);
    EXPECT_FALSE (rig.editor->bypassButton.getToggleState());
}

TEST (EditorConstruction, KnobsShowTheirOwnTexts)
{
    EditorRig rig;
    auto& e = *rig.editor;
    struct Case { InteractiveSlider& knob; const char* id; float value; const char* text; };
    // Chosen at the edges of the formatting: -0.04 rounds to zero and must not read -0.0dB, -60.5
    // is low enough for OFF, 12500 is shortened to 12.5k while 250 stays plain, and mode 3 shows
    // its name.
    const Case cases[] = {
        { e.inputKnob, "Input", -12.0f, "-12.0dB" },   { e.outputKnob, "Output", 3.5f, "3.5dB" },
        { e.ceilingKnob, "Ceiling", -0.04f, "0.0dB" }, { e.driveKnob, "Drive", 42.0f, "42%" },
        { e.midKnob, "MidVolume", -60.5f, "OFF" },     { e.sideKnob, "SideVolume", -6.0f, "-6.0dB" },
        { e.hpfKnob, "OutputHPF", 250.0f, "250" },     { e.lpfKnob, "OutputLPF", 12500.0f, "12.5k" },
        { e.clipModeSlider, "ClipMode", 3.0f, "TAPE" },
    };
    for (const auto& c : cases)
    {
        rig.harness.setParam (c.id, c.value);
        // The knob's current value is formatted, not the table's, so the check covers the whole
        // way from parameter to knob to text.
        EXPECT_EQ (c.knob.getTextFromValue (c.knob.getValue()), juce::String (c.text)) << c.id;
    }

    // Typed values go through the knob's own parser and its range.
    EXPECT_DOUBLE_EQ (e.inputKnob.getValueFromText ("-6 dB"), -6.0);
    EXPECT_DOUBLE_EQ (e.ceilingKnob.getValueFromText ("-50"), -48.0);
    EXPECT_DOUBLE_EQ (e.driveKnob.getValueFromText ("150%"), 100.0);
    // Text that is not a number gives back the value the knob already has, here the 42 set in the
    // loop above, so a typing slip does not move it.
    const double drive = e.driveKnob.getValue();
    EXPECT_DOUBLE_EQ (e.driveKnob.getValueFromText ("1.2.3"), drive);
}

TEST (EditorConstruction, TheClipModeSliderSnapsToWholeModes)
{
    EditorRig rig;
    auto& e = *rig.editor;
    // Synchronous notification runs the listeners before setValue returns, so the label and the
    // parameter can be checked at once. 3.4 snaps to 3, and the parameter receives the snapped
    // value.
    e.clipModeSlider.setValue (3.4, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (e.clipModeSlider.getValue(), 3.0);
    EXPECT_EQ (e.clipModeLabel.getText(), "TAPE");
    EXPECT_EQ (rig.value ("ClipMode"), 3.0f);
}

TEST (EditorConstruction, StartsFromTheProcessorsState)
{
    struct Case { float limiter; float msPost; float clipMode; float oversampling; bool advancedOpen; bool delta;
                  const char* limiterText; const char* msText; const char* clipText; const char* osText; };
    const Case cases[] = {
        { 0, 0, 0, 0, false, false, "OFF", "M/S: PRE", "HARD", "ZERO" },
        { 1, 1, 9, 1, true, true, "SAFE", "M/S: POST", "CRUSH", "HQ" },
        { 2, 0, 4, 2, false, true, "AGGRO", "M/S: PRE", "DIODE", "ULTRA" },
    };
    for (const auto& c : cases)
    {
        // The harness is built without an editor, because the state has to be in place before the
        // editor's constructor reads it. EditorRig would already hold one.
        testing_support::ProcessorHarness harness;
        harness.setParam ("SafeLimiterMode", c.limiter);
        harness.setParam ("MSPostClip", c.msPost);
        harness.setParam ("ClipMode", c.clipMode);
        harness.setParam ("Oversampling", c.oversampling);
        harness.proc().getInterfaceFlags().uiAdvPanelOpen = c.advancedOpen;
        harness.proc().getInterfaceFlags().deltaListen = c.delta;

        BrashivoreAudioProcessorEditor e (harness.proc());
        SCOPED_TRACE (c.limiterText);
        EXPECT_EQ (e.limiterModeButton.getButtonText(), c.limiterText);
        EXPECT_EQ ((int) e.limiterModeButton.getProperties()["modeIndex"], (int) c.limiter);
        EXPECT_EQ (e.msButton.getButtonText(), c.msText);
        EXPECT_EQ (e.clipModeLabel.getText(), c.clipText);
        EXPECT_EQ (e.oversamplingButton.getButtonText(), c.osText);
        EXPECT_EQ ((int) e.oversamplingButton.getProperties()["modeIndex"], (int) c.oversampling);
        EXPECT_TRUE (e.oversamplingButton.isEnabled());
        EXPECT_EQ (e.advancedPanel.isVisible(), c.advancedOpen);
        // Visibility and alpha are checked together: a panel that starts open stands at full alpha
        // at once, and a closed one waits at 0.
        EXPECT_EQ (e.advancedPanel.getAlpha(), c.advancedOpen ? 1.0f : 0.0f);
        EXPECT_EQ (e.advancedToggle.getToggleState(), c.advancedOpen);
        EXPECT_EQ (e.advancedToggle.getButtonText(), c.advancedOpen ? "-" : "+");
        EXPECT_EQ (e.deltaButton.getToggleState(), c.delta);
        EXPECT_EQ (e.slotAButton.selected, harness.proc().isStateA());
        EXPECT_NE (e.slotBButton.selected, harness.proc().isStateA());
        EXPECT_FALSE (e.infoPanel.isVisible());
        EXPECT_FALSE (e.developerPage.isVisible());
        for (auto* flash : { &e.presetLoadFlash, &e.clickFlash, &e.slotFlash })
            EXPECT_FALSE (flash->isVisible());
        EXPECT_EQ (e.versionLabel.getText(), juce::String ("BRASHIVORE v") + BrashivoreAudioProcessorEditor::versionText);
    }
}

TEST (EditorConstruction, BypassAndMonoShowFromTheFirstPaint)
{
    for (bool bypass : { false, true })
        for (int channels : { 1, 2 })
        {
            // One channel gives the mono layout, two the stereo one. Nothing pumps messages or
            // runs the timer before the checks, so the constructor alone must produce these
            // states.
            testing_support::ProcessorHarness harness (channels);
            harness.setParam ("Bypass", bypass ? 1.0f : 0.0f);
            BrashivoreAudioProcessorEditor e (harness.proc());
            EditorTestProbe probe (e);
            SCOPED_TRACE (juce::String (bypass ? "bypassed " : "") + juce::String (channels) + " channels");

            EXPECT_EQ (e.bypassOverlay.isVisible(), bypass);
            EXPECT_FLOAT_EQ (e.bypassOverlay.getAlpha(), bypass ? 0.8f : 0.0f);
            EXPECT_EQ (e.bypassButton.getToggleState(), bypass);
            // The mono layer stays visible in both layouts and only its opacity tells them apart.
            // isFading must be false, since the first state is set outright and not faded in.
            EXPECT_TRUE (probe.monoLayer().isVisible());
            EXPECT_FLOAT_EQ (probe.monoLayer().opacity, channels == 1 ? 1.0f : 0.0f);
            EXPECT_FALSE (probe.monoLayer().isFading());
            EXPECT_EQ (e.midKnob.isVisible(), channels == 2);
            EXPECT_EQ (e.sideLabel.isVisible(), channels == 2);
        }
}

TEST (EditorConstruction, ThePresetBarShowsTheActiveSlotsPreset)
{
    EditorRig rig;
    auto& e = *rig.editor;
    ASSERT_TRUE (rig.proc().loadPresetIntoActiveSlot ("Factory/Default"));
    EditorTestProbe probe (e);
    probe.runTimer(); // the state counter moved: keys are copied, the bar is refreshed
    EXPECT_EQ (e.getSlotPresetKeyCopy (0), "Factory/Default");
    // The button text follows later through the message loop, so it is waited for, up to 500 ms.
    // The spaces around the name are part of the text.
    EXPECT_TRUE (pumpUntil ([&] { return e.presetDisplay.getButtonText() == " Default "; }, 500));

    rig.harness.setParam ("Drive", 77.0f);
    EXPECT_TRUE (pumpUntil ([&] { return e.presetDisplay.getButtonText() == " Default * "; }, 500));
}

//==============================================================================
TEST (EditorConstruction, OutsideTheAaxWrapperNoControlNamesAParameter)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EXPECT_EQ (e.getGestureShield(), nullptr);
    EXPECT_EQ (e.getControlParameterIndex (e.driveKnob), -1);
    EXPECT_FALSE (e.driveKnob.getProperties().contains (tobAaxAutomation::parameterPropertyId()));
    EXPECT_FALSE (e.bypassButton.getProperties().contains (tobAaxAutomation::parameterPropertyId()));
}

struct AaxRig
{
    AaxRig()
    {
        // JUCE gives this type to processors built afterwards, so it has to be set before the rig
        // and put back right after, or later rigs would also count as AAX.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        rig = std::make_unique<EditorRig>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }
    // The test writes the modifier keys into a JUCE static; clearing it keeps later tests from
    // seeing Ctrl held down.
    ~AaxRig() { juce::ModifierKeys::currentModifiers = {}; }
    // A pointer because the rig must be built inside the constructor body, after the wrapper type
    // is set; a plain member would be built before that.
    std::unique_ptr<EditorRig> rig;
};

int indexOf (EditorRig& rig, const char* id) { return rig.param (id).getParameterIndex(); }

TEST (EditorConstruction, InTheAaxWrapperCtrlCommandClicksNameTheParameter)
{
    AaxRig aax;
    auto& rig = *aax.rig;
    auto& e = *rig.editor;
    e.setVisible (true); // as inside the wrapper
    auto* shield = e.getGestureShield();
    ASSERT_NE (shield, nullptr);
    EXPECT_EQ (shield->getBounds(), e.getLocalBounds());
    // The last child is the front one, and it is asked first for a click. Behind a knob the shield
    // would not be asked at all over that knob.
    EXPECT_EQ (e.getChildComponent (e.getNumChildComponents() - 1), shield); // stays in front

    struct Control { juce::Component& c; const char* id; };
    const Control controls[] = { { e.inputKnob, "Input" },       { e.outputKnob, "Output" },
                                 { e.ceilingKnob, "Ceiling" },   { e.driveKnob, "Drive" },
                                 { e.midKnob, "MidVolume" },     { e.sideKnob, "SideVolume" },
                                 { e.hpfKnob, "OutputHPF" },     { e.lpfKnob, "OutputLPF" },
                                 { e.clipModeSlider, "ClipMode" }, { e.limiterModeButton, "SafeLimiterMode" },
                                 { e.msButton, "MSPostClip" },   { e.bypassButton, "Bypass" } };
    for (const auto& c : controls)
        EXPECT_EQ ((int) c.c.getProperties()[tobAaxAutomation::parameterPropertyId()], indexOf (rig, c.id)) << c.id;

    using MK = juce::ModifierKeys;
    const auto onDrive = e.driveKnob.getBounds().getCentre();
    const auto gesture = MK (MK::ctrlModifier | MK::commandModifier | MK::leftButtonModifier);

    // hitTest is given only a position, so the keys must come from this static, which is set by
    // hand whenever the keys change.
    juce::ModifierKeys::currentModifiers = gesture;
    EXPECT_TRUE (shield->hitTest (onDrive.x, onDrive.y));
    shield->mouseDown (kit_test::mouseEvent (*shield, onDrive.toFloat(), gesture, onDrive.toFloat()));
    EXPECT_EQ (e.getControlParameterIndex (*shield), indexOf (rig, "Drive"));

    // Alt does not matter; Shift does; a plain click goes through to the knob.
    juce::ModifierKeys::currentModifiers = gesture.withFlags (MK::altModifier);
    EXPECT_TRUE (shield->hitTest (onDrive.x, onDrive.y));
    juce::ModifierKeys::currentModifiers = gesture.withFlags (MK::shiftModifier);
    EXPECT_FALSE (shield->hitTest (onDrive.x, onDrive.y));
    juce::ModifierKeys::currentModifiers = MK (MK::leftButtonModifier);
    EXPECT_FALSE (shield->hitTest (onDrive.x, onDrive.y));
    EXPECT_EQ (e.getComponentAt (onDrive), &e.driveKnob);

    // A disabled control and empty background are not intercepted.
    juce::ModifierKeys::currentModifiers = gesture;
    e.driveKnob.setEnabled (false);
    EXPECT_FALSE (shield->hitTest (onDrive.x, onDrive.y));
    e.driveKnob.setEnabled (true);
    EXPECT_FALSE (shield->hitTest (4, 470));

    // A text field over a knob (typed value entry) keeps its clicks.
    {
        juce::TextEditor field;
        e.driveKnob.addAndMakeVisible (field);
        field.setBounds (e.driveKnob.getLocalBounds());
        EXPECT_FALSE (shield->hitTest (onDrive.x, onDrive.y));
        e.driveKnob.removeChildComponent (&field);
    }
    EXPECT_TRUE (shield->hitTest (onDrive.x, onDrive.y));

    // A control naming an index outside the list is intercepted but names none.
    e.driveKnob.getProperties().set (tobAaxAutomation::parameterPropertyId(), 999);
    EXPECT_TRUE (shield->hitTest (onDrive.x, onDrive.y));
    shield->mouseDown (kit_test::mouseEvent (*shield, onDrive.toFloat(), gesture, onDrive.toFloat()));
    EXPECT_EQ (e.getControlParameterIndex (*shield), -1);
}

//==============================================================================
TEST (EditorConstruction, TheMetersMoveWithAudio)
{
    EditorRig rig (2, 48000.0, 512);
    auto& e = *rig.editor;
    // Full drive into a -12 dB ceiling: a sine of 0.9 peaks at about -0.9 dB, far above the
    // ceiling, which gives the gain-reduction meter something to show.
    rig.harness.setParam ("Drive", 100.0f);
    rig.harness.setParam ("Ceiling", -12.0f);
    rig.harness.playHead.playing = true; // a stopped transport shows no gain reduction

    const auto lit = [] (const LedMeterBar& m) {
        int n = 0;
        for (int c = 0; c < LedMeterModel::columnCount; ++c)
            for (int i = 0; i < LedMeterModel::ledCount; ++i)
                n += m.getModel().getBrightness (c, i) > 0.5f ? 1 : 0;
        return n;
    };
    EXPECT_EQ (lit (e.peakMeter), 0);
    EXPECT_EQ (lit (e.grMeter), 0);

    auto loud = testing_support::makeSine (2, 512, 48000.0, 220.0, 0.9f);
    const bool moved = pumpUntil ([&] {
        // process overwrites the block it is given, so each round sends a fresh copy. One block
        // holds 512 / 48000 s, about 10.7 ms, of audio, and the wait keeps feeding blocks until
        // the meters light.
        auto block = loud;
        rig.harness.process (block);
        return lit (e.peakMeter) > 10 && lit (e.grMeter) > 0;
    }, 2000);
    EXPECT_TRUE (moved) << lit (e.peakMeter) << " " << lit (e.grMeter);

    // Audio stops: the meters fall back to rest.
    EXPECT_TRUE (pumpUntil ([&] { return lit (e.peakMeter) == 0 && lit (e.grMeter) == 0; }, 3000));
}
} // namespace
