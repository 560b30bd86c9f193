// The plug-in's editor opened by a host through each format: the host gets a
// view of the editor's size, shows it in a window while audio and automation
// run, and closes it again, before and after the instance goes. Needs an X
// server (CTest runs this suite under xvfb-run); without one it is skipped.
#include "HostedPlugin.h"
#include "HostingHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Format = HostedPlugin::Format;

bool haveDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

// A top-level window holding the host-side editor, as a host's plug-in window does.
struct HostWindow
{
    explicit HostWindow (juce::AudioProcessorEditor& e) : editor (e)
    {
        window.setSize (editor.getWidth(), editor.getHeight());
        window.addAndMakeVisible (editor);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
    }
    ~HostWindow()
    {
        window.removeChildComponent (&editor);
        window.removeFromDesktop();
    }
    juce::AudioProcessorEditor& editor;
    juce::Component window;
};

class HostedEditorTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "no X server";
        plugin = std::make_unique<HostedPlugin> (GetParam(), HostingHelpers::defaultRate, HostingHelpers::defaultBlock);
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
    }

    std::unique_ptr<HostedPlugin> plugin;
};

TEST_P (HostedEditorTest, OpensAtTheEditorsSizeAndRunsWithAudioAndAutomation)
{
    auto& instance = *plugin->get();
    ASSERT_TRUE (instance.hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    HostingHelpers::pumpMessages (200);
    // The stored interface size is 100 % in a fresh config folder.
    EXPECT_EQ (editor->getWidth(), 752);
    EXPECT_EQ (editor->getHeight(), 480);

    {
        HostWindow window (*editor);
        auto* drive = plugin->findParameterById ("Drive");
        auto* bypass = plugin->findParameterById ("Bypass");
        ASSERT_NE (drive, nullptr);
        ASSERT_NE (bypass, nullptr);

        auto sine = juce::AudioBuffer<float> (2, HostingHelpers::defaultBlock);
        for (int block = 0; block < 60; ++block)
        {
            for (int i = 0; i < sine.getNumSamples(); ++i)
                for (int ch = 0; ch < 2; ++ch)
                    sine.setSample (ch, i, 0.8f * std::sin (0.05f * (float) (block * sine.getNumSamples() + i)));
            drive->setValue ((float) (block % 20) / 20.0f);
            if (block == 30)
                bypass->setValue (1.0f);
            HostingHelpers::process (instance, sine);
            HostingHelpers::pumpMessages (10);
        }
        EXPECT_EQ (editor->getWidth(), 752);
        EXPECT_TRUE (window.window.isShowing());

        // A picture of the screen for a person to look at, when asked.
        if (const char* dir = std::getenv ("BRASHIVORE_HOSTED_SHOT_DIR"); dir != nullptr && *dir != 0)
        {
            const auto file = juce::File (dir).getChildFile ("hosted-" + HostedPlugin::formatName (GetParam()) + ".png");
            juce::ChildProcess import;
            if (import.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() }))
                import.waitForProcessToFinish (10000);
        }
    }

    // The host closes the view; the instance keeps working.
    editor.reset();
    HostingHelpers::pumpMessages (100);
    HostingHelpers::processSilence (instance, HostingHelpers::defaultBlock);

    // A second opening works as the first.
    editor.reset (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    {
        HostWindow window (*editor);
        HostingHelpers::pumpMessages (200);
        EXPECT_EQ (editor->getHeight(), 480);
    }
    editor.reset();
    HostingHelpers::pumpMessages (50);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditorTest, ::testing::Values (Format::vst3, Format::lv2),
                          HostingHelpers::formatTestName);
} // namespace
