/*
 * Builds and lays out the controls of all four pages once, then switches pages purely by changing
 * which of them are visible. Each slider or switch reads its starting state from a shared atomic
 * and gets a callback that writes later changes back with relaxed ordering; the meter release goes
 * through a supplied function instead. The constructor configures and binds the controls, adds
 * them as visible children, and only then selects the first page. Bounds are set for hidden
 * controls too, so a page change needs no new layout.
 */
#include "ui/editor/DeveloperPage.h"

#include "ui/editor/EditorGeometry.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/SliderValueText.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/ThemePalette.h"

#include <cmath>

namespace
{
// Indexed by CaptionIndex, so the order must match that enum. The size is fixed by the enum as
// well: a caption added there without a text here would leave a null pointer at the end.
constexpr std::array<const char*, DeveloperPage::numDevCaptions> captionTexts {
    "EXCITER", "RECTIFIER", "TRANSIENT", "STEREO MIS", "SAT PUSH", "GR REL"
};
constexpr std::array<const char*, 2> dspKnobTexts { "PRE LOWCUT", "POST LOWCUT" };
// Indexed by the Page values, from dspPage at 0 to meterPage at 3.
constexpr std::array<const char*, DevRanges::numPages> pageTexts { "PAGE: DSP >", "PAGE: DRIVE >", "PAGE: COMP >",
                                                                   "PAGE: METER >" };

juce::Rectangle<int> rect (EditorGeometry::Box b) noexcept
{
    return { b.x, b.y, b.w, b.h };
}

juce::String modeName (int mode)
{
    // The index is not checked, so mode must lie in 0..ClipModes::count - 1.
    return juce::String (ClipModes::names[(size_t) mode]).toUpperCase();
}

void configureCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setFont (makeMontserratFont (11.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xE0));
    // Lets the mouse pass through the caption to the page beneath it.
    label.setInterceptsMouseClicks (false, false);
}

void styleBarButton (BarButton& b, float radius)
{
    b.cornerRadii = { radius, radius, radius, radius };
    b.roleColours = true;
    b.pinkHover = true;
    b.lightText = true;
}
} // namespace

DeveloperPage::DeveloperPage (DeveloperValues& v, std::function<void (float)> releaseStep)
    : pageButton (pageTexts[0], makeMontserratFont (13.0f)),
      memoryToggle ({}, makeMontserratFont (15.0f)),
      slewToggle ({}, makeMontserratFont (15.0f)),
      driveToggle ({}, makeMontserratFont (13.0f)),
      staticBiasToggle ({}, makeMontserratFont (13.0f)),
      dynBiasToggle ({}, makeMontserratFont (13.0f)),
      transientToggle ({}, makeMontserratFont (13.0f)),
      values (v),
      setGrReleaseStep (std::move (releaseStep))
{
    setOpaque (false);

    for (size_t i = 0; i < devCaptions.size(); ++i)
        configureCaption (devCaptions[i], captionTexts[i]);

    buildValueSliders();
    buildGrRelease();
    buildPageButton();
    buildModeRows();
    buildToggle (memoryToggle, devMemory, "MEMORY", 12.0f);
    buildToggle (slewToggle, devSlew, "SLEW", 12.0f);
    buildDspKnobs();
    buildToggle (driveToggle, devDrive, "DRIVE", 9.0f);
    buildToggle (staticBiasToggle, devStaticBias, "STATIC BIAS", 9.0f);
    buildToggle (dynBiasToggle, devDynBias, "DYN BIAS", 9.0f);
    buildToggle (transientToggle, devTransient, "TRANSIENT", 9.0f);
    // The order of these two calls matters: adding the children makes every control visible, and
    // showPage then hides those of the other pages. Reversed, all four pages would be drawn on top
    // of each other.
    addChildren();
    showPage (dspPage);
}

DeveloperPage::~DeveloperPage() = default;

// Ties one slider to one atomic. The callback holds references to both, so the slider must stay at
// its address and the target must live as long as the slider can still report changes. The range
// is captured by value, because the parameter ends with this call.
void DeveloperPage::bindValue (DevPageSlider& slider, std::atomic<float>& target, DevValueRange range,
                               const juce::String& suffix)
{
    // Configured before the callback is attached, so loading the starting value does not write it
    // back to the target.
    slider.configure (range.minimum, range.maximum, range.interval,
                      (double) target.load (std::memory_order_relaxed), suffix);
    // A non-finite value is dropped before clamping and the target keeps its last good number.
    // Relaxed ordering is enough for a single independent value, but it gives a reader no ordering
    // between this and the other values.
    slider.onValueChange = [&slider, &target, range] {
        const auto x = (float) slider.getValue();
        if (std::isfinite (x))
            target.store (range.clamp (x), std::memory_order_relaxed);
    };
}

void DeveloperPage::buildValueSliders()
{
    bindValue (exciterSlider, values.exciterAmount, DevRanges::exciter);
    bindValue (rectifierSlider, values.rectifierAmount, DevRanges::rectifier);
    bindValue (transientSlider, values.transientAmount, DevRanges::transient);
    bindValue (stereoMismatchSlider, values.stereoMismatch, DevRanges::stereoMismatch);
    bindValue (satPushSlider, values.saturationPush, DevRanges::saturationPush);
}

// Set up by hand rather than through bindValue, because this slider is an InteractiveSlider and
// has a callback as its target, not an atomic. It is also made a child here, ahead of the controls
// in addChildren.
void DeveloperPage::buildGrRelease()
{
    auto& s = grReleaseSlider;
    addAndMakeVisible (s);
    s.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s.setWantsKeyboardFocus (false);
    s.getProperties().set ("knob_type", "white");
    s.valueFontHeight = 18.0f;
    s.setRange (DevRanges::grRelease.minimum, DevRanges::grRelease.maximum, DevRanges::grRelease.interval);
    s.setDoubleClickReturnValue (true, DevRanges::grReleaseStart);
    s.setValue (DevRanges::grReleaseStart, juce::dontSendNotification);
    s.setColour (juce::Slider::textBoxTextColourId, ThemePalette::colour (11));
    s.setRotaryParameters (EditorGeometry::knobStartAngle, EditorGeometry::knobEndAngle, true);
    s.textFromValue = [] (double value) { return SliderValueText::format (value); };

    // Attached after the starting value is set, so building the page sends nothing. The null test
    // matters because calling an empty std::function throws.
    s.onValueChange = [this] {
        const auto x = (float) grReleaseSlider.getValue();
        if (std::isfinite (x) && setGrReleaseStep != nullptr)
            setGrReleaseStep (DevRanges::grRelease.clamp (x));
    };

}

void DeveloperPage::buildPageButton()
{
    // The button keeps its toggled state through clicks: it steps through pages and is not a
    // switch.
    pageButton.setClickingTogglesState (false);
    pageButton.setToggleState (true, juce::dontSendNotification);
    styleBarButton (pageButton, 9.0f);
    // The remainder wraps the cycle: from METER, (3 + 1) % 4 is 0, which is DSP.
    pageButton.onClick = [this] { showPage ((pageIndex + 1) % DevRanges::numPages); };
}

void DeveloperPage::buildModeRows()
{
    for (size_t i = 0; i < (size_t) ClipModes::count; ++i)
    {
        // One name serves three captions: the plain name for gain, then the name with " TRIM" and
        // with " EQ".
        const auto name = modeName ((int) i);
        configureCaption (modeGainCaptions[i], name);
        bindValue (modeGainSliders[i], values.modeGain[i], DevRanges::modeGain, " dB");
        configureCaption (modeTrimCaptions[i], name + " TRIM");
        bindValue (modeTrimSliders[i], values.modeTrim[i], DevRanges::modeTrim, " dB");
        configureCaption (modeEqCaptions[i], name + " EQ");
        bindValue (modeEqSliders[i], values.modeEq[i], DevRanges::modeEq, "x");
    }
}

void DeveloperPage::buildToggle (BarButton& button, DevToggle which, const char* name, float cornerRadius)
{
    // Held as a String so the click callback can capture its own copy and rebuild the label on
    // each click.
    const juce::String base (name);
    auto& flag = values.devToggles[(size_t) which];
    const bool on = flag.load (std::memory_order_relaxed);

    button.setLabelText (base + (on ? " ON" : " OFF"));
    button.setClickingTogglesState (true);
    button.setToggleState (on, juce::dontSendNotification);
    styleBarButton (button, cornerRadius);

    // With clicking set to toggle, JUCE changes the state before it calls onClick, so
    // getToggleState already gives the new state here. The flag is captured by reference and must
    // outlive the button.
    button.onClick = [&button, &flag, base] {
        const bool nowOn = button.getToggleState();
        flag.store (nowOn, std::memory_order_relaxed);
        button.setLabelText (base + (nowOn ? " ON" : " OFF"));
    };
}

void DeveloperPage::buildDspKnobs()
{
    // Same order as dspKnobTexts, so index 0 is the cut before and index 1 the cut after. Pointers
    // are used because an array cannot hold references.
    std::array<std::atomic<float>*, 2> targets { &values.preLowCut, &values.postLowCut };
    for (size_t i = 0; i < dspKnobs.size(); ++i)
    {
        configureCaption (dspKnobCaptions[i], dspKnobTexts[i]);
        bindValue (dspKnobs[i], *targets[i], DevRanges::lowCut);
    }
}

void DeveloperPage::addChildren()
{
    // Listed in CaptionIndex order, exciterCaption to satPushCaption, so one index picks a slider
    // and its caption.
    DevPageSlider* rowSliders[] = { &exciterSlider, &rectifierSlider, &transientSlider, &stereoMismatchSlider,
                                    &satPushSlider };
    for (size_t i = 0; i < 5; ++i)
    {
        addAndMakeVisible (devCaptions[i]);
        addAndMakeVisible (*rowSliders[i]);
    }
    addAndMakeVisible (devCaptions[grReleaseCaption]);
    addAndMakeVisible (pageButton);
    addAndMakeVisible (memoryToggle);
    addAndMakeVisible (slewToggle);

    for (size_t i = 0; i < (size_t) ClipModes::count; ++i)
    {
        addAndMakeVisible (modeGainCaptions[i]);
        addAndMakeVisible (modeGainSliders[i]);
        addAndMakeVisible (modeTrimCaptions[i]);
        addAndMakeVisible (modeTrimSliders[i]);
        addAndMakeVisible (modeEqCaptions[i]);
        addAndMakeVisible (modeEqSliders[i]);
    }

    for (size_t i = 0; i < dspKnobs.size(); ++i)
    {
        addAndMakeVisible (dspKnobCaptions[i]);
        addAndMakeVisible (dspKnobs[i]);
    }

    for (auto* b : { &driveToggle, &staticBiasToggle, &dynBiasToggle, &transientToggle })
        addAndMakeVisible (*b);
}

namespace
{
// 0..2 are themselves; any other index is the METER page.
int pageShownFor (int index) noexcept
{
    return index >= DeveloperPage::dspPage && index < DeveloperPage::meterPage ? index : DeveloperPage::meterPage;
}
} // namespace

juce::String DeveloperPage::pageButtonText (int index)
{
    // Mapping the index first keeps the lookup inside the table; -1 cast straight to size_t would
    // become a huge index.
    return pageTexts[(size_t) pageShownFor (index)];
}

void DeveloperPage::showPage (int index)
{
    // Stores the index as given, while the label and visibility below use the mapped page. After
    // showPage (-1), getPageIndex returns -1 although METER is shown.
    pageIndex = index;
    const int page = pageShownFor (index);

    pageButton.setLabelText (pageButtonText (page));
    pageButton.setToggleState (true, juce::dontSendNotification);

    // Exactly one of these is true, since the mapped page is one of the four. Every control below
    // takes its visibility from one of them, so a new control must be given a line here or it
    // stays visible on all pages.
    const bool dsp = page == dspPage, drive = page == drivePage, comp = page == compPage, meter = page == meterPage;

    // Saturation push is left out although its caption follows these four in the enum: it belongs
    // to the DRIVE page.
    DevPageSlider* dspRows[] = { &exciterSlider, &rectifierSlider, &transientSlider, &stereoMismatchSlider };
    for (size_t i = 0; i < 4; ++i)
    {
        devCaptions[i].setVisible (dsp);
        dspRows[i]->setVisible (dsp);
    }
    for (auto* b : { &memoryToggle, &slewToggle, &driveToggle, &staticBiasToggle, &dynBiasToggle, &transientToggle })
        b->setVisible (dsp);
    for (size_t i = 0; i < dspKnobs.size(); ++i)
    {
        dspKnobCaptions[i].setVisible (dsp);
        dspKnobs[i].setVisible (dsp);
    }

    devCaptions[satPushCaption].setVisible (drive);
    satPushSlider.setVisible (drive);
    for (size_t i = 0; i < (size_t) ClipModes::count; ++i)
    {
        modeTrimCaptions[i].setVisible (drive);
        modeTrimSliders[i].setVisible (drive);
        modeEqCaptions[i].setVisible (drive);
        modeEqSliders[i].setVisible (drive);
        modeGainCaptions[i].setVisible (comp);
        modeGainSliders[i].setVisible (comp);
    }

    devCaptions[grReleaseCaption].setVisible (meter);
    grReleaseSlider.setVisible (meter);

    pageButton.setVisible (true);
    // Raised above its siblings without taking keyboard focus.
    pageButton.toFront (false);
}

void DeveloperPage::paint (juce::Graphics& g)
{
    drawSoftShadow (g, standardPanelStyle(), getLocalBounds().toFloat());
}

// Places every control whatever page is showing. Controls of different pages may share a spot, as
// the exciter and saturation push rows do, because they are not visible together.
void DeveloperPage::resized()
{
    namespace D = EditorGeometry::Developer;

    pageButton.setBounds (rect (D::pageButton));

    DevPageSlider* dspRows[] = { &exciterSlider, &rectifierSlider, &transientSlider, &stereoMismatchSlider };
    for (int i = 0; i < 4; ++i)
    {
        devCaptions[(size_t) i].setBounds (rect (D::valueCaption (i)));
        dspRows[i]->setBounds (rect (D::valueSlider (i)));
    }
    devCaptions[satPushCaption].setBounds (rect (D::satPushCaption));
    satPushSlider.setBounds (rect (D::satPushSlider));

    auto& grCaption = devCaptions[grReleaseCaption];
    grCaption.setBounds (rect (D::grReleaseCaption));
    // Replaces the left alignment configureCaption gave it, since this caption sits above its knob
    // rather than beside a slider.
    grCaption.setJustificationType (juce::Justification::centred);
    grReleaseSlider.setBounds (rect (D::grReleaseSlider));

    memoryToggle.setBounds (rect (D::memoryToggle));
    slewToggle.setBounds (rect (D::slewToggle));
    dynBiasToggle.setBounds (rect (D::dynBiasToggle));
    transientToggle.setBounds (rect (D::transientToggle));
    driveToggle.setBounds (rect (D::driveToggle));
    staticBiasToggle.setBounds (rect (D::staticBiasToggle));

    for (int i = 0; i < (int) dspKnobs.size(); ++i)
    {
        dspKnobCaptions[(size_t) i].setBounds (rect (D::dspKnobCaption (i)));
        dspKnobs[(size_t) i].setBounds (rect (D::dspKnob (i)));
    }

    // The geometry functions take the mode as an int and the arrays a size_t, hence both forms.
    // Gain rows move to the second column from mode 6, while trim and EQ keep one row per mode:
    // mode 9's trim slider starts at 38 + 17 * 9 = 191.
    for (int m = 0; m < ClipModes::count; ++m)
    {
        const auto i = (size_t) m;
        modeGainCaptions[i].setBounds (rect (D::modeGainCaption (m)));
        modeGainSliders[i].setBounds (rect (D::modeGainSlider (m)));
        modeTrimCaptions[i].setBounds (rect (D::modeTrimCaption (m)));
        modeTrimSliders[i].setBounds (rect (D::modeTrimSlider (m)));
        modeEqCaptions[i].setBounds (rect (D::modeEqCaption (m)));
        modeEqSliders[i].setBounds (rect (D::modeEqSlider (m)));
    }
}
