// The developer page: page cycling and visibility, every control writing a
// clamped value into a real processor's developer values, GR REL driving the
// meter's release, value texts with the decimals their step needs, and a
// layout in which nothing leaves the page or is cut short.
#include <gtest/gtest.h>

#include "SidePiecesTestSupport.h"
#include "support/ProcessorHarness.h"
#include "ui/editor/DevPageValueText.h"
#include "ui/editor/DeveloperPage.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/LedMeterModel.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
using sidepieces_test::rect;

// Puts a real DeveloperPage on a backdrop, binds it to the developer values of a harness
// processor, and works it through its sliders, value boxes and buttons. Results are read back from
// the processor's atomics, from the texts on show and, in one test, from processed audio. The
// meter release takes another path: the page hands it to a callback, and the fixture collects the
// calls in releaseSteps. controlsOfPage and valueControls hold the expected layout and wiring, so
// a control added to the page has to be entered there too.
struct DeveloperPageFixture : ::testing::Test
{
    DeveloperPageFixture()
    {
        backdrop.addAndMakeVisible (page);
        page.setBounds (rect (EditorGeometry::developerPage));
    }

    DeveloperValues& values() { return harness.proc().getDeveloperValues(); }

    // triggerClick only posts the click as a message, so messages are pumped before the caller
    // looks at the result.
    void click (juce::Button& b)
    {
        b.triggerClick();
        kit_test::pumpMessages (5);
    }

    // Every control of the page, whatever page shows it.
    std::vector<juce::Component*> controls()
    {
        std::vector<juce::Component*> all;
        // Takes direct children only; parts nested inside a control are not listed.
        for (auto* c : page.getChildren())
            all.push_back (c);
        return all;
    }

    // The expected set is written out by hand instead of being asked of the page, so a control
    // shown or hidden by mistake appears as a difference. The page button is in every set because
    // it stays visible throughout.
    std::set<juce::Component*> controlsOfPage (int index)
    {
        std::set<juce::Component*> s { &page.pageButton };
        auto add = [&s] (auto& array) {
            for (auto& c : array)
                s.insert (&c);
        };
        switch (index)
        {
            case DeveloperPage::dspPage:
                // The first four entries of devCaptions belong to this page; the drive and meter
                // pages pick theirs by named index.
                for (int i = 0; i < 4; ++i)
                    s.insert (&page.devCaptions[(size_t) i]);
                s.insert ({ &page.exciterSlider, &page.rectifierSlider, &page.transientSlider,
                            &page.stereoMismatchSlider, &page.memoryToggle, &page.slewToggle, &page.driveToggle,
                            &page.staticBiasToggle, &page.dynBiasToggle, &page.transientToggle });
                add (page.dspKnobs);
                add (page.dspKnobCaptions);
                break;
            case DeveloperPage::drivePage:
                s.insert ({ &page.devCaptions[DeveloperPage::satPushCaption], &page.satPushSlider });
                add (page.modeTrimSliders);
                add (page.modeTrimCaptions);
                add (page.modeEqSliders);
                add (page.modeEqCaptions);
                break;
            case DeveloperPage::compPage:
                add (page.modeGainSliders);
                add (page.modeGainCaptions);
                break;
            // The METER page is the default, which matches what showPage does with an index out of
            // range.
            default:
                s.insert ({ &page.devCaptions[DeveloperPage::grReleaseCaption], &page.grReleaseSlider });
                break;
        }
        return s;
    }

    // The order of these members matters. The initialiser of page calls values(), which needs
    // harness, and its callback writes to releaseSteps. Destruction runs in reverse, so page goes
    // first, while everything it refers to still exists.
    testing_support::ProcessorHarness harness;
    std::vector<float> releaseSteps;
    sidepieces_test::Backdrop backdrop;
    DeveloperPage page { values(), [this] (float step) { releaseSteps.push_back (step); } };
};

// A value slider, the processor value it writes and its range.
struct ValueControl
{
    const char* name;
    DevPageSlider* slider;
    std::atomic<float>* target;
    DevValueRange range;
};

// Lists the sliders that write straight into a processor value, so the tests can treat them alike.
// The GR REL slider is left out because it reports through the callback and has no atomic here.
// The entries are plain pointers, valid only as long as page and v.
std::vector<ValueControl> valueControls (DeveloperPage& page, DeveloperValues& v)
{
    std::vector<ValueControl> list {
        { "EXCITER", &page.exciterSlider, &v.exciterAmount, DevRanges::exciter },
        { "RECTIFIER", &page.rectifierSlider, &v.rectifierAmount, DevRanges::rectifier },
        { "TRANSIENT", &page.transientSlider, &v.transientAmount, DevRanges::transient },
        { "STEREO MIS", &page.stereoMismatchSlider, &v.stereoMismatch, DevRanges::stereoMismatch },
        { "SAT PUSH", &page.satPushSlider, &v.saturationPush, DevRanges::saturationPush },
        { "PRE LOWCUT", &page.dspKnobs[0], &v.preLowCut, DevRanges::lowCut },
        { "POST LOWCUT", &page.dspKnobs[1], &v.postLowCut, DevRanges::lowCut },
    };
    // Slider m of each array must write element m of the matching value array; a swapped index
    // would show up as a wrong stored value.
    for (size_t m = 0; m < (size_t) ClipModes::count; ++m)
    {
        list.push_back ({ "gain", &page.modeGainSliders[m], &v.modeGain[m], DevRanges::modeGain });
        list.push_back ({ "trim", &page.modeTrimSliders[m], &v.modeTrim[m], DevRanges::modeTrim });
        list.push_back ({ "eq", &page.modeEqSliders[m], &v.modeEq[m], DevRanges::modeEq });
    }
    return list;
}

TEST_F (DeveloperPageFixture, PageButtonCyclesFourPagesShowingOnlyThatPagesControls)
{
    const char* texts[] = { "PAGE: DSP >", "PAGE: DRIVE >", "PAGE: COMP >", "PAGE: METER >", "PAGE: DSP >" };

    // Five steps cover four pages: step 4 has index 0 again, which proves that a click on METER
    // wraps round to DSP.
    for (int step = 0; step < 5; ++step)
    {
        const int index = step % 4;
        EXPECT_EQ (page.getPageIndex(), index);
        EXPECT_EQ (page.pageButton.getButtonText(), texts[step]);
        EXPECT_TRUE (page.pageButton.getToggleState());

        const auto shown = controlsOfPage (index);
        // This works in both directions: a hidden control of this page fails, and so does a
        // visible control of another.
        for (auto* c : controls())
            EXPECT_EQ (c->isVisible(), shown.count (c) == 1) << "page " << index << ": " << c->getName()
                                                              << " at " << c->getBounds().toString();
        click (page.pageButton);
    }

    // An index out of range shows the METER page.
    page.showPage (7);
    EXPECT_EQ (page.pageButton.getButtonText(), "PAGE: METER >");
    EXPECT_TRUE (page.grReleaseSlider.isVisible());
    EXPECT_FALSE (page.exciterSlider.isVisible());
}

TEST_F (DeveloperPageFixture, ControlsStartAtTheProcessorsValuesAndWriteClampedValues)
{
    auto& v = values();
    v.exciterAmount = 0.7f;
    v.modeTrim[3] = -7.5f;
    // The fixture's page was built before these two values changed, so a second page is needed to
    // see what is read at construction.
    DeveloperPage fresh (v, {});
    // 0.7f widened to double is about 0.69999999, so matching 0.7 this closely shows that the
    // value was not just copied from the float.
    EXPECT_DOUBLE_EQ (fresh.exciterSlider.getValue(), 0.7);
    EXPECT_NEAR (fresh.modeTrimSliders[3].getValue(), -7.5, 1e-9);
    // Double-click returns to the value the page opened with, not the default.
    EXPECT_NEAR (fresh.exciterSlider.getDoubleClickReturnValue(), 0.7, 1e-9);

    for (const auto& c : valueControls (page, v))
    {
        const auto& r = c.range;
        // A point 37 % into the range, moved to the nearest step so that snapping leaves it alone.
        // A range of 0 to 1 in steps of 0.01 would give 0.37.
        const double mid = r.minimum + std::round ((r.maximum - r.minimum) * 0.37 / r.interval) * r.interval;
        for (double wanted : { mid, r.maximum + 100.0, r.minimum - 100.0 })
        {
            // With sendNotificationSync the listeners run inside setValue, so the stored value can
            // be read straight away.
            c.slider->setValue (wanted, juce::sendNotificationSync);
            const float stored = c.target->load();
            EXPECT_GE (stored, (float) r.minimum) << c.name;
            EXPECT_LE (stored, (float) r.maximum) << c.name;
            EXPECT_NEAR (stored, (float) juce::jlimit (r.minimum, r.maximum, wanted), 1e-6) << c.name << " " << wanted;
        }

        // A value that is not a number never reaches the processor.
        const float before = c.target->load();
        c.slider->setValue (std::numeric_limits<double>::quiet_NaN(), juce::sendNotificationSync);
        EXPECT_EQ (c.target->load(), before) << c.name;
        c.slider->setValue (r.minimum, juce::sendNotificationSync);
    }
}

TEST_F (DeveloperPageFixture, TypedValuesAreClampedAndUnreadableTextChangesNothing)
{
    auto& v = values();
    // 400 nines are far beyond the largest double, about 1.8e308, so this text cannot become a
    // finite number.
    const std::string huge (400, '9');
    struct Case { DevPageSlider* slider; std::atomic<float>* target; const char* typed; float expected; };
    // The rows run in order on one page, and the PRE LOWCUT rows rely on it: "120" is stored
    // first, then the two unreadable texts must leave 120 in place. The last row expects the value
    // EXCITER holds when the table is built, since text with an exponent is refused.
    const Case cases[] = {
        { &page.rectifierSlider, &v.rectifierAmount, "2", 0.5f },
        { &page.stereoMismatchSlider, &v.stereoMismatch, "0.004", 0.004f },
        { &page.stereoMismatchSlider, &v.stereoMismatch, "0,012", 0.012f },
        { &page.modeGainSliders[2], &v.modeGain[2], "-3.5 dB", -3.5f },
        { &page.modeEqSliders[0], &v.modeEq[0], "4.25x", 4.25f },
        { &page.dspKnobs[0], &v.preLowCut, "120", 120.0f },
        { &page.dspKnobs[0], &v.preLowCut, "lots", 120.0f },
        { &page.dspKnobs[0], &v.preLowCut, huge.c_str(), 120.0f }, // not a finite number: ignored
        { &page.exciterSlider, &v.exciterAmount, "0.5e3", v.exciterAmount.load() },
    };

    for (const auto& c : cases)
    {
        auto* box = c.slider->getValueBox();
        ASSERT_NE (box, nullptr);
        box->setText (c.typed, juce::sendNotificationSync);
        EXPECT_NEAR (c.target->load(), c.expected, 1e-6) << c.typed;
        // The box must show the slider's own value again even after refused text: "lots" gives way
        // to the text for 120.
        EXPECT_EQ (box->getText(), c.slider->getTextFromValue (c.slider->getValue())) << c.typed;
    }
}

TEST_F (DeveloperPageFixture, TogglesSwitchTheirDeveloperFlagAndText)
{
    struct Case { BarButton* button; DevToggle flag; const char* name; };
    const Case cases[] = {
        { &page.memoryToggle, devMemory, "MEMORY" },       { &page.slewToggle, devSlew, "SLEW" },
        { &page.driveToggle, devDrive, "DRIVE" },          { &page.staticBiasToggle, devStaticBias, "STATIC BIAS" },
        { &page.dynBiasToggle, devDynBias, "DYN BIAS" },   { &page.transientToggle, devTransient, "TRANSIENT" },
    };

    // Each flag starts on. The first click must clear it and the second set it again, so every row
    // leaves the values as it found them.
    for (const auto& c : cases)
    {
        const juce::String name (c.name);
        EXPECT_EQ (c.button->getButtonText(), name + " ON");
        click (*c.button);
        EXPECT_FALSE (values().devToggles[(size_t) c.flag].load()) << c.name;
        EXPECT_EQ (c.button->getButtonText(), name + " OFF");
        click (*c.button);
        EXPECT_TRUE (values().devToggles[(size_t) c.flag].load()) << c.name;
        EXPECT_EQ (c.button->getButtonText(), name + " ON");
    }

    // A page built while a flag is off shows it off.
    values().devToggles[devSlew] = false;
    // The fixture's page was built while SLEW was on, so only a new page can show that the flag is
    // read at construction.
    DeveloperPage fresh (values(), {});
    EXPECT_FALSE (fresh.slewToggle.getToggleState());
    EXPECT_EQ (fresh.slewToggle.getButtonText(), "SLEW OFF");
}

TEST_F (DeveloperPageFixture, GrReleaseSetsTheMetersReleaseWithinItsRange)
{
    // It starts where a new meter's release already is, without calling out.
    EXPECT_TRUE (releaseSteps.empty());
    // Ties the slider's starting constant to the meter's own configuration. If only one of them
    // changed, the page would show a release the meter is not using until the slider is moved.
    EXPECT_FLOAT_EQ (LedMeterModel::gainReductionConfig().releaseStep, (float) DevRanges::grReleaseStart);
    EXPECT_DOUBLE_EQ (page.grReleaseSlider.getValue(), 0.4);
    EXPECT_DOUBLE_EQ (page.grReleaseSlider.getDoubleClickReturnValue(), 0.4);

    // 9.0 is cut to the top of the range, 0.0 is raised to the bottom, and 1.234 lands on the step
    // at 1.23. The first entry names std::pair so that the braced ones after it have a type to
    // take.
    for (auto [wanted, expected] : { std::pair { 3.0, 3.0f }, { 9.0, 3.0f }, { 0.0, 0.01f }, { 1.234, 1.23f } })
    {
        page.grReleaseSlider.setValue (wanted, juce::sendNotificationSync);
        // back() is undefined on an empty vector, so the test stops here if the callback never
        // ran.
        ASSERT_FALSE (releaseSteps.empty());
        EXPECT_NEAR (releaseSteps.back(), expected, 1e-6) << wanted;
    }
    EXPECT_EQ (page.grReleaseSlider.getTextFromValue (1.5), "1.50");
}

TEST_F (DeveloperPageFixture, ValueTextsShowTheDecimalsTheirStepNeeds)
{
    struct Case { juce::Slider* slider; double value; const char* text; };
    const Case cases[] = {
        { &page.stereoMismatchSlider, 0.004, "0.004" },
        { &page.stereoMismatchSlider, 0.05, "0.050" },
        { &page.exciterSlider, 0.45, "0.45" },
        { &page.dspKnobs[0], 250.0, "250" },
        { &page.modeGainSliders[0], -0.001, "0.00 dB" },
        { &page.modeTrimSliders[8], -8.55, "-8.55 dB" },
        { &page.modeEqSliders[4], 2.0, "2.00x" },
    };
    for (const auto& c : cases)
    {
        // No notification is sent, as only the slider and its text matter here. The text is then
        // asked for the value the slider kept, not for the number in the table.
        c.slider->setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (c.slider->getTextFromValue (c.slider->getValue()), c.text) << c.value;
    }
}

// Nothing of any page reaches past the page's edges, no value box or caption
// is too narrow for its longest text, and no two shown controls overlap.
TEST_F (DeveloperPageFixture, EveryControlAndTextFitsInsideThePage)
{
    const auto pageArea = page.getLocalBounds();

    for (int index = 0; index < DevRanges::numPages; ++index)
    {
        page.showPage (index);
        std::vector<juce::Component*> shown;
        for (auto* c : controls())
            if (c->isVisible())
                shown.push_back (c);

        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (pageArea.contains (shown[i]->getBounds()))
                << "page " << index << ": " << shown[i]->getBounds().toString();
            // Starting at i + 1 compares each pair once. Controls that merely touch along an edge
            // pass, because intersects needs a shared area.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << "page " << index << ": " << shown[i]->getBounds().toString() << " and "
                    << shown[j]->getBounds().toString();
        }
    }

    for (const auto& c : valueControls (page, values()))
    {
        auto* box = c.slider->getValueBox();
        ASSERT_NE (box, nullptr) << c.name;
        EXPECT_TRUE (c.slider->getLocalBounds().contains (box->getBounds())) << c.name;
        // Only the area inside the border can hold text, so that is what the widths and heights
        // are measured against.
        const auto room = box->getBorderSize().subtractedFrom (box->getLocalBounds());
        // The two ends of the range bring the largest whole parts and any minus sign; one step
        // above the minimum adds a text with other digits.
        for (double v : { c.range.minimum, c.range.maximum, c.range.minimum + c.range.interval })
        {
            const auto text = c.slider->getTextFromValue (v);
            EXPECT_LE (box->getFont().getStringWidthFloat (text), (float) room.getWidth()) << c.name << " " << text;
        }
        // Font heights can be fractional while the room is in whole pixels, so the height is
        // rounded up: 13.2 would need 14.
        EXPECT_GE (room.getHeight(), (int) std::ceil (box->getFont().getHeight())) << c.name;
    }

    auto captionFits = [] (juce::Label& l) {
        const auto room = l.getBorderSize().subtractedFrom (l.getLocalBounds());
        EXPECT_LE (l.getFont().getStringWidthFloat (l.getText()), (float) room.getWidth()) << l.getText();
    };
    for (auto& l : page.devCaptions)
        captionFits (l);
    for (auto& l : page.dspKnobCaptions)
        captionFits (l);
    for (size_t m = 0; m < (size_t) ClipModes::count; ++m)
        for (auto* l : { &page.modeGainCaptions[m], &page.modeTrimCaptions[m], &page.modeEqCaptions[m] })
            captionFits (*l);
}

// A value written by the page reaches the audio at the next block.
TEST_F (DeveloperPageFixture, AChangeIsHeardAtTheNextBlock)
{
    // A second processor that the page never touches. Both get the same settings and input, which
    // makes it the reference for what the audio would be without the change.
    testing_support::ProcessorHarness control;
    for (auto* h : { &harness, &control })
    {
        h->prepare (48000.0, 512);
        h->setParam ("Drive", 60.0f);
    }
    const auto input = testing_support::makeSine (2, 512, 48000.0, 60.0, 0.5f);

    // Each harness gets its own copy of the input because process overwrites the buffer. The
    // result is the largest difference between the two outputs.
    auto runBoth = [&] {
        auto a = input, b = input;
        harness.process (a);
        control.process (b);
        return testing_support::maxDifference (a, b);
    };

    // Eight blocks with no difference at all show that the processors run alike, so a later
    // difference can only come from the slider.
    for (int block = 0; block < 8; ++block)
        EXPECT_EQ (runBoth(), 0.0f) << block;

    page.dspKnobs[1].setValue (500.0, juce::sendNotificationSync); // POST LOWCUT
    // Just one block runs after the change, so the new value has to take effect within it. The
    // input is a 60 Hz sine, far below a low cut set to 500, so the outputs should part clearly.
    EXPECT_GT (runBoth(), 1.0e-3f);
}

TEST_F (DeveloperPageFixture, RendersEachPageOverTheBackground)
{
    // The brightness comparison at the end needs a picture behind the page to darken.
    ASSERT_TRUE (backdrop.hasBackground());
    page.setVisible (true);

    const char* names[] = { "dsp", "drive", "comp", "meter" };
    for (int index = 0; index < DevRanges::numPages; ++index)
    {
        page.showPage (index);
        for (int scale : { 1, 2 })
        {
            const auto image = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, (float) scale);
            // The snapshot is scaled, not the component, so a scale of 2 must double the width in
            // pixels.
            ASSERT_EQ (image.getWidth(), EditorGeometry::width * scale);
            kit_test::savePngIfAsked (image, juce::String ("developer-page-") + names[index] + "-"
                                                 + juce::String (scale) + "x");
        }
    }

    // The page itself is drawn: its body darkens the background inside it.
    const auto withPage = backdrop.createComponentSnapshot (backdrop.getLocalBounds());
    page.setVisible (false);
    const auto without = backdrop.createComponentSnapshot (backdrop.getLocalBounds());
    // The loop ends on the METER page, so that is the page compared. Both pictures are taken at
    // scale 1, where component coordinates are also pixel coordinates, and the same point is read
    // in each.
    const juce::Point<int> probe (EditorGeometry::developerPage.x + 400, EditorGeometry::developerPage.bottom() - 6);
    EXPECT_LT (withPage.getPixelAt (probe.x, probe.y).getBrightness(), without.getPixelAt (probe.x, probe.y).getBrightness());
}
} // namespace
