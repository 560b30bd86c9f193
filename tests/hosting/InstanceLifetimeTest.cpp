// Instances created, prepared and deleted the way real hosts do it. A fault here
// tends to crash the program, so CTest runs this suite on its own.
#include "HostedPlugin.h"
#include "HostingHelpers.h"

#include <gtest/gtest.h>

namespace
{
using Format = HostedPlugin::Format;
using namespace HostingHelpers;

class InstanceLifetimeTest : public ::testing::TestWithParam<Format>
{
};

// Hosts re-create an instance when the sample rate changes (JUCE's LV2 hosting does
// it on every preparation, carrying the state over).
TEST_P (InstanceLifetimeTest, SurvivesRecreationOnEveryPreparation)
{
    HostedPlugin plugin (GetParam(), defaultRate, defaultBlock);
    ASSERT_NE (plugin.get(), nullptr) << plugin.getError();
    auto& host = *plugin.get();

    for (int i = 0; i < 40; ++i)
    {
        host.prepareToPlay (i % 2 == 0 ? 44100.0 : 48000.0, defaultBlock);
        processSilence (host, defaultBlock);
        host.releaseResources();
    }
    host.prepareToPlay (defaultRate, defaultBlock);
    const auto out = play (host, sine (defaultRate, 997.0, 0.25f, 9600));
    EXPECT_TRUE (allFinite (out.left));
    EXPECT_GT (rms (out.left, out.left.size() / 2), 0.05);
    host.releaseResources();
}

// A host may delete an instance right after creating and preparing it, while the
// plug-in's start-up work still runs on the plug-in's own message thread (JUCE's
// LV2 wrapper deletes the processor on the host's thread, and its first preparation
// happens on creation). Staggered so that some deletions land during that work;
// LV2 instances are cheap to create, so more rounds there.
TEST_P (InstanceLifetimeTest, SurvivesDeletionSoonAfterCreation)
{
    const int rounds = GetParam() == Format::lv2 ? 200 : 50;
    for (int i = 0; i < rounds; ++i)
    {
        HostedPlugin plugin (GetParam(), defaultRate, defaultBlock, HostedPlugin::StartUp::dontWait);
        ASSERT_NE (plugin.get(), nullptr) << plugin.getError();
        plugin->prepareToPlay (defaultRate, defaultBlock);
        processSilence (*plugin.get(), defaultBlock);
        juce::Thread::sleep (i % 6);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, InstanceLifetimeTest, ::testing::Values (Format::vst3, Format::lv2), formatTestName);
} // namespace
