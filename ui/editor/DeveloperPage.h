#pragma once

#include "engine/dsp/ClipModes.h"
#include "engine/dsp/DeveloperValues.h"
#include "ui/editor/DevPageRanges.h"
#include "ui/editor/DevPageSlider.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/InteractiveSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The hidden page for tuning the clip engine's constants while audio runs
// (G shows and hides it). Four pages, cycled by the page button: DSP (the
// exciter, rectifier, transient and stereo-mismatch amounts, the two low cuts
// and the six switches), DRIVE (saturation push, per-mode trim and EQ), COMP
// (per-mode gain) and METER (the gain-reduction meter's release). Every
// control writes its value, clamped to its range, straight into the
// processor's developer values (or, for GR REL, through the release
// callback); nothing here is a parameter or saved. Controls read the values
// once, when the page is built. Message thread only.
class DeveloperPage : public juce::Component
{
public:
    // setGrReleaseStep receives the meter's release in dB per tick (0.01..3)
    // whenever GR REL moves. GR REL starts at 0.4, the release a new meter
    // already has, so the page does not call it while being built (it may be
    // built before the meter it drives).
    DeveloperPage (DeveloperValues& values, std::function<void (float)> setGrReleaseStep);
    ~DeveloperPage() override;

    enum Page
    {
        dspPage = 0,
        drivePage,
        compPage,
        meterPage
    };

    // Shows that page's controls only and names it on the page button; an
    // index outside 0..3 shows the METER page.
    void showPage (int index);
    int getPageIndex() const noexcept { return pageIndex; }
    static juce::String pageButtonText (int index);

    void paint (juce::Graphics&) override;
    void resized() override;
    // Clicks on empty parts of the page stop here, never reaching what lies behind it.
    bool hitTest (int, int) override { return true; }

    // The controls, in the order they are built and added.
    enum CaptionIndex
    {
        exciterCaption = 0,
        rectifierCaption,
        transientCaption,
        stereoMismatchCaption,
        satPushCaption,
        grReleaseCaption,
        numDevCaptions
    };

    DevPageSlider exciterSlider, rectifierSlider, transientSlider, stereoMismatchSlider, satPushSlider;
    InteractiveSlider grReleaseSlider;
    BarButton pageButton;
    BarButton memoryToggle, slewToggle;
    std::array<juce::Label, numDevCaptions> devCaptions;
    std::array<DevPageSlider, ClipModes::count> modeGainSliders, modeTrimSliders, modeEqSliders;
    std::array<juce::Label, ClipModes::count> modeGainCaptions, modeTrimCaptions, modeEqCaptions;
    std::array<DevPageSlider, 2> dspKnobs;
    std::array<juce::Label, 2> dspKnobCaptions;
    BarButton driveToggle, staticBiasToggle, dynBiasToggle, transientToggle;

private:
    void buildValueSliders();
    void buildGrRelease();
    void buildPageButton();
    void buildModeRows();
    void buildToggle (BarButton& button, DevToggle which, const char* name, float cornerRadius);
    void buildDspKnobs();
    void addChildren();
    void bindValue (DevPageSlider& slider, std::atomic<float>& target, DevValueRange range, const juce::String& suffix = {});

    DeveloperValues& values;
    std::function<void (float)> setGrReleaseStep;
    int pageIndex = dspPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeveloperPage)
};
