// A fresh instance starts with the "Factory/Default" preset, but never over
// what a host chose: parameters a host sets before the plug-in has dealt with
// its default preset, and a state a host restores, stay in force.
#include "HostedPluginState.h"
#include "HostingHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace HostingHelpers;
using Format = HostedPlugin::Format;

constexpr float ultra = 1.0f;
constexpr float tube = 2.0f / 9.0f; // "ClipMode" choice 2 of 0..9
constexpr int ultraLatencyAt48k = 102;

class HostedDefaultPresetTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam(), defaultRate, defaultBlock);
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
        oversampling = plugin->findParameterById ("Oversampling");
        clipMode = plugin->findParameterById ("ClipMode");
        ASSERT_NE (oversampling, nullptr);
        ASSERT_NE (clipMode, nullptr);
    }

    void TearDown() override
    {
        if (plugin != nullptr && plugin->get() != nullptr)
            host().releaseResources();
    }

    juce::AudioPluginInstance& host() { return *plugin->get(); }

    // After the plug-in had every chance to apply its default preset: the host's
    // choices still hold and the latency follows them.
    void expectHostChoicesInForce()
    {
        pumpMessages (200); // the host's idle time, no audio yet
        EXPECT_EQ (settleLatency (host(), ultraLatencyAt48k), ultraLatencyAt48k);
        EXPECT_NEAR (oversampling->getValue(), ultra, 1.0e-4f);
        EXPECT_NEAR (clipMode->getValue(), tube, 1.0e-4f);
        processSilence (host(), defaultBlock);
        pumpMessages (20);
        EXPECT_EQ (host().getLatencySamples(), ultraLatencyAt48k);
    }

    std::unique_ptr<HostedPlugin> plugin;
    juce::AudioProcessorParameter* oversampling = nullptr;
    juce::AudioProcessorParameter* clipMode = nullptr;
};
} // namespace

TEST_P (HostedDefaultPresetTest, ChoicesMadeBeforeTheFirstPreparationStay)
{
    oversampling->setValue (ultra);
    clipMode->setValue (tube);
    host().prepareToPlay (defaultRate, defaultBlock);
    expectHostChoicesInForce();
}

// The host plays at once, so its choices reach the plug-in before the message
// loop has run the plug-in's default-preset timer.
TEST_P (HostedDefaultPresetTest, ChoicesMadeBetweenPreparationAndItsTimerStay)
{
    host().prepareToPlay (defaultRate, defaultBlock);
    oversampling->setValue (ultra);
    clipMode->setValue (tube);
    processSilence (host(), defaultBlock);
    expectHostChoicesInForce();
}

TEST_P (HostedDefaultPresetTest, AnUntouchedInstanceGetsItInBothSlots)
{
    host().prepareToPlay (defaultRate, defaultBlock);
    pumpMessages (200);
    settleLatency (host(), 0);

    const auto state = readHostedPluginState (host(), GetParam());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("presetAPath"), "Factory/Default");
    EXPECT_EQ (state->getStringAttribute ("presetBPath"), "Factory/Default");
    EXPECT_EQ (host().getLatencySamples(), 0);
}

TEST_P (HostedDefaultPresetTest, ARestoredStateWins)
{
    juce::MemoryBlock saved;
    {
        HostedPlugin source (GetParam(), defaultRate, defaultBlock);
        ASSERT_NE (source.get(), nullptr) << source.getError();
        source->prepareToPlay (defaultRate, defaultBlock);
        processSilence (*source.get(), defaultBlock); // playing: its default preset lands
        pumpMessages (50);
        setParameterAndDeliver (*source.get(), *source.findParameterById ("Oversampling"), ultra);
        setParameterAndDeliver (*source.get(), *source.findParameterById ("ClipMode"), tube);
        source->getStateInformation (saved);
        source->releaseResources();
    }

    host().setStateInformation (saved.getData(), (int) saved.getSize());
    host().prepareToPlay (defaultRate, defaultBlock);
    expectHostChoicesInForce();

    const auto state = readHostedPluginState (host(), GetParam());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("presetAPath"), "Factory/Default") << "the source's key, restored";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedDefaultPresetTest, ::testing::Values (Format::vst3, Format::lv2), formatTestName);
