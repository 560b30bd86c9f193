// The artwork against the live controls: what the generated pictures promise
// the layout, checked on the rendered editor. With BRASHIVORE_UI_SNAPSHOT_DIR
// set, the states are also written out for a person to look at.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/rescale/Editor.h"
#include "ui/rescale/RescaleLayout.h"
#include "ui/rescale/SizeSettings.h"

using namespace editor_test;

namespace
{
bool isPlate (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 170 && c.getBlue() > 150; }

TEST (EditorArtwork, AtTheirExtremesTheFaderCapsStayClearOfTheirCaptions)
{
    EditorRig rig;
    auto& e = *rig.editor;
    for (float db : { -24.0f, 24.0f })
    {
        rig.harness.setParam ("Input", db);
        rig.harness.setParam ("Output", db);
        const auto image = render (e, 2.0f);
        savePngIfAsked (image, "faders-at-" + juce::String ((int) db));

        // The top rows of each caption plate, across the cap's width.
        for (auto fader : { EditorGeometry::inputKnob, EditorGeometry::outputKnob })
            for (int y = 2 * (fader.bottom() - 9); y < 2 * (fader.bottom() - 6); ++y)
                for (int x = 2 * fader.x + 8; x < 2 * fader.right() - 8; x += 2)
                    EXPECT_TRUE (isPlate (image.getPixelAt (x, y))) << db << " dB at " << x / 2 << "," << y / 2;
    }
}

// What the host shows: the editor in the scaling wrapper, opened at a stored
// interface size; the size button's corner rendered with the button hidden.
struct WrappedCorner
{
    WrappedCorner (int channels, int percent) : harness (channels)
    {
        EXPECT_TRUE (settings.writePercent (percent));
        host.reset (harness.proc().createEditor());
        auto& wrapper = dynamic_cast<tobRescale::Editor&> (*host);
        auto& button = wrapper.getSurface().getResizeButton();
        buttonArea = wrapper.getLocalArea (&button, button.getLocalBounds());
        withButton = render (wrapper);
        button.setVisible (false);
        image = render (wrapper);
    }
    ~WrappedCorner() { settings.getFile().deleteFile(); }

    tobRescale::SizeSettings settings { "Rescale-BRASHIVORE" };
    testing_support::ProcessorHarness harness;
    std::unique_ptr<juce::AudioProcessorEditor> host;
    juce::Rectangle<int> buttonArea;
    juce::Image withButton, image;
};

TEST (EditorArtwork, TheInterfaceSizeButtonSitsOnPlainPanelAtEverySize)
{
    for (int channels : { 2, 1 })
        for (int percent : tobRescale::layout::percents)
        {
            WrappedCorner corner (channels, percent);
            const auto where = juce::String (channels) + " channel(s) at " + juce::String (percent) + " %";
            ASSERT_EQ (corner.image.getWidth(), EditorGeometry::width * percent / 100) << where;
            ASSERT_TRUE (corner.image.getBounds().contains (corner.buttonArea)) << where;

            // Plain panel varies by a few levels; a screw (light rim, dark slot) or print by far more.
            int darkest = 255, lightest = 0;
            for (int y = corner.buttonArea.getY(); y < corner.buttonArea.getBottom(); ++y)
                for (int x = corner.buttonArea.getX(); x < corner.buttonArea.getRight(); ++x)
                {
                    const auto c = corner.image.getPixelAt (x, y);
                    const int level = (c.getRed() + c.getGreen() + c.getBlue()) / 3;
                    darkest = juce::jmin (darkest, level);
                    lightest = juce::jmax (lightest, level);
                }
            EXPECT_LE (lightest - darkest, 16) << where << ", under " << corner.buttonArea.toString();
            const auto cornerArea = corner.image.getBounds().withTrimmedLeft (corner.image.getWidth() * 2 / 3)
                                        .withTrimmedTop (corner.image.getHeight() * 2 / 3);
            const auto name = juce::String (channels) + "ch-" + juce::String (percent);
            savePngIfAsked (corner.withButton.getClippedImage (cornerArea), "size-button-corner-" + name);
            savePngIfAsked (corner.withButton, "wrapped-" + name);
        }
}

TEST (EditorArtwork, StatesForALook)
{
    if (std::getenv ("BRASHIVORE_UI_SNAPSHOT_DIR") == nullptr)
        GTEST_SKIP() << "pictures only when asked";

    EditorRig rig;
    auto& e = *rig.editor;
    rig.setParams ({
             { "Input", -24.0f }, { "Output", 24.0f }, { "Drive", 100.0f }, { "Ceiling", -48.0f }, { "ClipMode", 9.0f },
             { "OutputHPF", 500.0f }, { "OutputLPF", 5.0f }, { "MidVolume", -61.0f }, { "SideVolume", 12.0f } });
    pump (100);
    for (float scale : { 0.75f, 1.0f, 1.5f, 2.0f })
        savePngIfAsked (render (e, scale), "extremes-" + juce::String (juce::roundToInt (scale * 100)));

    e.setAdvancedPanelOpen (true);
    e.toggleInfoPanel();
    pump (400);
    for (float scale : { 0.75f, 1.0f, 1.5f, 2.0f })
        savePngIfAsked (render (e, scale), "panels-" + juce::String (juce::roundToInt (scale * 100)));
}
} // namespace
